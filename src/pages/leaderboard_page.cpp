// The leaderboard page: filters, the ranked runs with their orders as links, the pager.
#include "leaderboard_page.h"

#include <algorithm>
#include <cstring>

#include "html_out.h"
#include "page_frame.h"
#include "runs_table.h"

namespace {
constexpr int64_t PAGES_AROUND = 2;  // page numbers linked on either side of the current page

// A count as a form or an address shows it: empty for 0, any.
std::string count_text(int64_t value) {
  return value > 0 ? std::to_string(value) : "";
}

/*
** Appends the address of path ("/" or "/runs.csv") under frame's base for query, from its
** offset: only what differs from the defaults. Every address of the list is written here.
*/
void list_address(std::string* out, const PageFrame& frame, const char* path,
                  const ListQuery& query) {
  std::string params = path;
  const size_t bare = params.size();
  const auto param = [&params, bare](const char* name, std::string_view value) {
    if (value.empty()) return;
    params += params.size() == bare ? '?' : '&';
    params += name;
    params += '=';
    url_component(&params, value);
  };
  if (query.order != ORDER_NET) param("order", ORDER_NAMES[query.order]);
  if (query.ascending) param("direction", "asc");
  param("copies", count_text(query.copies));
  param("ranks", count_text(query.ranks));
  param("processor", query.processor_text);
  param("os", query.system_text);
  param("model", query.model_text);
  param("q", query.any_text);
  if (query.best_per_processor) param("view", "best");
  param("group", query.group_key);
  if (query.implausible) param("implausible", "1");
  if (query.limit != LEADERBOARD_PAGE_RUNS) param("limit", std::to_string(query.limit));
  param("offset", count_text(query.offset));
  site_address(out, frame, params);
}

void leaderboard_address(std::string* out, const PageFrame& frame, const ListQuery& query) {
  list_address(out, frame, "/", query);
}

// The refusal of the parameter name, or null.
const RefusedEntry* refusal(const LeaderboardView& view, const char* name) {
  for (const RefusedEntry& entry : view.refused) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// Appends the refusal of a field after it: what was sent and what the field takes.
void field_error(std::string* out, const RefusedEntry* entry) {
  if (entry == nullptr) return;
  *out += " <span class=\"field-error\" id=\"" + entry->name + "-error\">";
  if (entry->repeated) {
    *out += "given more than once";
  } else {
    *out += "\xE2\x80\x9C";  // quotation marks around the visitor's value
    html_text(out, entry->entered.substr(0, 200));
    *out += "\xE2\x80\x9D is not allowed";
  }
  *out += ": ";
  html_text(out, entry->allowed);
  *out += "</span>";
}

// A field of the filter form with its value, or the refusal beside it.
void field(std::string* out, const LeaderboardView& view, const char* label, const char* name,
           const char* type, const std::string& value, const char* extra) {
  const RefusedEntry* entry = refusal(view, name);
  *out += "<label>";
  *out += label;
  *out += " <input type=\"";
  *out += type;
  *out += "\" name=\"";
  *out += name;
  *out += "\" value=\"";
  // A refused number is shown beside the field: a number field would drop it.
  if (entry == nullptr || std::strcmp(type, "number") != 0) html_text(out, value);
  *out += "\"";
  *out += extra;
  if (entry != nullptr) {
    *out += " aria-invalid=\"true\" aria-describedby=\"";
    *out += name;
    *out += "-error\"";
  }
  *out += ">";
  field_error(out, entry);
  *out += "</label>\n";
}

void filter_form(std::string* out, const PageFrame& frame, const LeaderboardView& view) {
  const ListQuery& query = view.query;
  const char* const TEXT = " maxlength=\"200\" placeholder=\"any\"";
  *out += "<form class=\"filters\" method=\"get\" action=\"";
  site_address(out, frame, "/");
  *out += "\">\n";
  field(out, view, "Search", "q", "search", query.any_text,
        " maxlength=\"200\" placeholder=\"model, processor, OS\"");
  field(out, view, "Model", "model", "search", query.model_text, TEXT);
  field(out, view, "Processor", "processor", "search", query.processor_text, TEXT);
  field(out, view, "Operating system", "os", "search", query.system_text, TEXT);
  field(out, view, "Copies", "copies", "number", count_text(query.copies),
        " min=\"1\" placeholder=\"any\"");
  field(out, view, "Ranks", "ranks", "number", count_text(query.ranks),
        " min=\"1\" placeholder=\"any\"");
  *out += "<label>Ranked by <select name=\"order\">";
  static const char* const LABELS[] = {"net ZELTS", "date received", "peak ZELTS",
                                       "kernels at once"};  // by RunOrder
  for (const RunOrder order : {ORDER_NET, ORDER_PEAK, ORDER_KERNELS, ORDER_DATE}) {
    *out += "<option value=\"";
    *out += ORDER_NAMES[order];
    *out += query.order == order ? "\" selected>" : "\">";
    *out += LABELS[order];
    *out += "</option>";
  }
  *out += "</select>";
  field_error(out, refusal(view, "order"));
  *out += "</label>\n<label class=\"check\"><input type=\"checkbox\" name=\"view\" value=\"best\"";
  if (query.best_per_processor) *out += " checked";
  *out += "> Best run per processor</label>\n";
  if (query.ascending) *out += "<input type=\"hidden\" name=\"direction\" value=\"asc\">\n";
  if (!query.group_key.empty()) {
    *out += "<input type=\"hidden\" name=\"group\" value=\"";
    html_text(out, query.group_key);
    *out += "\">\n";
  }
  if (query.implausible) *out += "<input type=\"hidden\" name=\"implausible\" value=\"1\">\n";
  if (query.limit != LEADERBOARD_PAGE_RUNS) {
    *out +=
        "<input type=\"hidden\" name=\"limit\" value=\"" + std::to_string(query.limit) + "\">\n";
  }
  *out += "<button type=\"submit\">Show</button> <a class=\"clear\" href=\"";
  site_address(out, frame, "/");
  *out += "\">Clear</a>\n</form>\n";
}

// Appends a link to the list from offset, labelled; rel when not null.
void page_link(std::string* out, const PageFrame& frame, const ListQuery& query, int64_t offset,
               const char* rel, const std::string& label) {
  ListQuery at = query;
  at.offset = offset;
  *out += " <a";
  if (rel != nullptr) *out += std::string(" rel=\"") + rel + "\"";
  *out += " href=\"";
  leaderboard_address(out, frame, at);
  *out += "\">" + label + "</a>";
}

// The page numbers: the first, the last and those around the current one, gaps marked.
void page_numbers(std::string* out, const PageFrame& frame, const ListQuery& query, int64_t total) {
  const int64_t pages = (total + query.limit - 1) / query.limit;
  const int64_t current = query.offset / query.limit + 1;
  if (pages <= 1 && query.offset == 0) return;
  *out += "<span class=\"pages\">Page";
  int64_t shown = 0;  // the last number written
  for (int64_t page = 1; page <= std::max(pages, current); ++page) {
    const bool near = page >= current - PAGES_AROUND && page <= current + PAGES_AROUND;
    if (page != 1 && page != pages && !near) continue;
    if (page > shown + 1) *out += " \xE2\x80\xA6";  // an ellipsis over the pages left out
    shown = page;
    if (page == current) {
      *out += " <span aria-current=\"page\">" + std::to_string(page) + "</span>";
    } else {
      page_link(out, frame, query, (page - 1) * query.limit, nullptr, std::to_string(page));
    }
  }
  *out += "</span>";
}

void pager(std::string* out, const PageFrame& frame, const LeaderboardView& view) {
  const ListQuery& query = view.query;
  const int64_t first = query.offset + 1;
  const int64_t last = query.offset + static_cast<int64_t>(view.runs.size());
  *out += "<nav class=\"pager\" aria-label=\"Pages\"><span>";
  if (view.runs.empty()) {
    *out += "No runs on this page";
  } else {
    *out += query.best_per_processor ? "Processors " : "Runs ";
    grouped_number(out, static_cast<double>(first));
    *out += "\xE2\x80\x93";  // an en dash
    grouped_number(out, static_cast<double>(last));
  }
  *out += " of ";
  grouped_number(out, static_cast<double>(view.total));
  *out += "</span>";
  if (query.offset > 0) {
    page_link(out, frame, query, std::max<int64_t>(0, query.offset - query.limit), "prev",
              "\xE2\x86\x90 Previous");
  }
  if (last < view.total) page_link(out, frame, query, last, "next", "Next \xE2\x86\x92");
  page_numbers(out, frame, query, view.total);
  *out += " <a class=\"csv\" href=\"";
  list_address(out, frame, "/runs.csv", query);
  *out += "\">CSV of this page</a></nav>\n";
}

bool filtered(const ListQuery& query) {
  return query.copies > 0 || query.ranks > 0 || !query.processor_text.empty() ||
         !query.system_text.empty() || !query.model_text.empty() || !query.any_text.empty() ||
         !query.group_key.empty() || query.implausible;
}

// What the table's ranks count, as its caption says it.
std::string caption(const ListQuery& query) {
  static const char* const ORDERED_BY[] = {"net ZELTS", "date received", "peak ZELTS",
                                           "kernels run at once"};  // by RunOrder
  std::string text = query.best_per_processor ? "Each processor's best run by net ZELTS"
                     : filtered(query)        ? "The runs that match the filters"
                                              : "Every run";
  text += ", ranked by ";
  text += ORDERED_BY[query.order];
  text += query.order == ORDER_DATE ? (query.ascending ? ", oldest first" : ", newest first")
                                    : (query.ascending ? ", lowest first" : ", highest first");
  if (filtered(query)) text += "; # is the place among them";
  return text + ".";
}

// Links to the two views: every run, and each processor's best.
void view_links(std::string* out, const PageFrame& frame, const ListQuery& query) {
  ListQuery other = query;
  other.offset = 0;
  other.best_per_processor = !query.best_per_processor;
  *out += "<p class=\"views\">";
  *out += query.best_per_processor ? "Showing each processor's best run." : "Showing every run.";
  *out += " <a href=\"";
  leaderboard_address(out, frame, other);
  *out +=
      query.best_per_processor ? "\">Show every run</a>" : "\">Show each processor's best run</a>";
  *out += "</p>\n";
}
}  // namespace

std::string leaderboard_page(const PageFrame& frame, const LeaderboardView& view) {
  std::string out;
  out.reserve(16384 + view.runs.size() * 1024);
  begin_page(&out, frame, "Leaderboard");
  out +=
      "<h1>Leaderboard</h1>\n<p class=\"lead\">Runs ranked by how many times their kernel "
      "narrows the answer per second (ZELTS) as the work grows from cache to main memory. Every "
      "run's work was checked on arrival; its times are as sent, and its marks say where they "
      "look doubtful. Check two to eight runs to compare their curves.</p>\n";
  if (!view.refused.empty()) {
    out += "<p class=\"reason\">";
    for (size_t i = 0; i < view.refused.size(); ++i) {
      if (i > 0) out += "; ";
      html_text(&out, view.refused[i].reason);
    }
    out += "</p>\n";
  }
  filter_form(&out, frame, view);
  if (!view.refused.empty()) {
    end_page(&out, frame);
    return out;
  }
  view_links(&out, frame, view.query);
  if (view.total == 0) {
    out += "<p class=\"empty\">";
    if (filtered(view.query)) {
      out += "No runs match these filters.";
    } else {
      out += "No runs yet. Send one with <code>vant-submit --to ";
      html_text(&out, view.archive_url);
      out += " VANT.results</code>.";
    }
    out += "</p>\n";
  } else {
    if (!view.runs.empty()) {
      const std::string text = caption(view.query);
      const SortedHead head{filtered(view.query) ? "# in filter" : "#", text.c_str(), view.query,
                            leaderboard_address};
      runs_table(&out, frame, view.runs, view.query.offset + 1, &head);
    }
    pager(&out, frame, view);
  }
  end_page(&out, frame);
  return out;
}
