// The leaderboard page: filters, the ranked runs, the pager.
#include "leaderboard_page.h"

#include <algorithm>

#include "html_out.h"
#include "page_frame.h"
#include "runs_table.h"

namespace {
const char* const ORDER_NAMES[] = {"net", "date", "peak"};  // by RunOrder

// Appends the leaderboard's address for query at offset: only what differs from the defaults.
void leaderboard_address(std::string* out, const PageFrame& frame, const ListQuery& query,
                         int64_t offset) {
  std::string params = "/";
  const auto param = [&params](const char* name, std::string_view value) {
    params += params.size() == 1 ? '?' : '&';
    params += name;
    params += '=';
    url_component(&params, value);
  };
  if (query.order != ORDER_NET) param("order", ORDER_NAMES[query.order]);
  if (query.ascending) param("direction", "asc");
  if (query.copies > 0) param("copies", std::to_string(query.copies));
  if (query.ranks > 0) param("ranks", std::to_string(query.ranks));
  if (!query.processor_text.empty()) param("processor", query.processor_text);
  if (!query.system_text.empty()) param("os", query.system_text);
  if (query.limit != LEADERBOARD_PAGE_RUNS) param("limit", std::to_string(query.limit));
  if (offset > 0) param("offset", std::to_string(offset));
  site_address(out, frame, params);
}

// A text field of the filter form.
void text_field(std::string* out, const char* label, const char* name, const char* type,
                const std::string& value, const char* extra) {
  *out += "<label>";
  *out += label;
  *out += " <input type=\"";
  *out += type;
  *out += "\" name=\"";
  *out += name;
  *out += "\" value=\"";
  html_text(out, value);
  *out += "\"";
  *out += extra;
  *out += "></label>\n";
}

void filter_form(std::string* out, const PageFrame& frame, const ListQuery& query) {
  const auto count = [](int64_t value) { return value > 0 ? std::to_string(value) : ""; };
  *out += "<form class=\"filters\" method=\"get\" action=\"";
  site_address(out, frame, "/");
  *out += "\">\n";
  text_field(out, "Processor", "processor", "search", query.processor_text,
             " maxlength=\"200\" placeholder=\"any\"");
  text_field(out, "Operating system", "os", "search", query.system_text,
             " maxlength=\"200\" placeholder=\"any\"");
  text_field(out, "Copies", "copies", "number", count(query.copies),
             " min=\"1\" placeholder=\"any\"");
  text_field(out, "Ranks", "ranks", "number", count(query.ranks), " min=\"1\" placeholder=\"any\"");
  *out += "<label>Ranked by <select name=\"order\">";
  static const char* const LABELS[] = {"net ZELTS", "date received", "peak ZELTS"};
  for (const RunOrder order : {ORDER_NET, ORDER_PEAK, ORDER_DATE}) {
    *out += "<option value=\"";
    *out += ORDER_NAMES[order];
    *out += query.order == order ? "\" selected>" : "\">";
    *out += LABELS[order];
    *out += "</option>";
  }
  *out += "</select></label>\n";
  if (query.ascending) *out += "<input type=\"hidden\" name=\"direction\" value=\"asc\">\n";
  if (query.limit != LEADERBOARD_PAGE_RUNS) {
    *out +=
        "<input type=\"hidden\" name=\"limit\" value=\"" + std::to_string(query.limit) + "\">\n";
  }
  *out += "<button type=\"submit\">Show</button> <a class=\"clear\" href=\"";
  site_address(out, frame, "/");
  *out += "\">Clear</a>\n</form>\n";
}

void pager(std::string* out, const PageFrame& frame, const LeaderboardView& view) {
  const ListQuery& query = view.query;
  const int64_t first = query.offset + 1;
  const int64_t last = query.offset + static_cast<int64_t>(view.runs.size());
  *out += "<nav class=\"pager\" aria-label=\"Pages\"><span>";
  if (view.runs.empty()) {
    *out += "No runs on this page";
  } else {
    *out += "Runs ";
    grouped_number(out, static_cast<double>(first));
    *out += "\xE2\x80\x93";  // an en dash
    grouped_number(out, static_cast<double>(last));
  }
  *out += " of ";
  grouped_number(out, static_cast<double>(view.total));
  *out += "</span>";
  if (query.offset > 0) {
    *out += " <a rel=\"prev\" href=\"";
    leaderboard_address(out, frame, query, std::max<int64_t>(0, query.offset - query.limit));
    *out += "\">\xE2\x86\x90 Previous</a>";
  }
  if (last < view.total) {
    *out += " <a rel=\"next\" href=\"";
    leaderboard_address(out, frame, query, last);
    *out += "\">Next \xE2\x86\x92</a>";
  }
  *out += "</nav>\n";
}

bool filtered(const ListQuery& query) {
  return query.copies > 0 || query.ranks > 0 || !query.processor_text.empty() ||
         !query.system_text.empty();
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
  filter_form(&out, frame, view.query);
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
    if (!view.runs.empty()) runs_table(&out, frame, view.runs, view.query.offset + 1);
    pager(&out, frame, view);
  }
  end_page(&out, frame);
  return out;
}
