// The leaderboard page: filters, the ranked runs with their orders as links, the pager.
#include "leaderboard_page.h"

#include <cstring>

#include "html_out.h"
#include "list_pager.h"
#include "page_frame.h"
#include "runs_table.h"

namespace {
// A count as the form shows it: empty for 0, any.
std::string count_text(int64_t value) {
  // With 0 the field's value is empty, so its placeholder "any" shows; 4 gives "4".
  return value > 0 ? std::to_string(value) : "";
}

// Serves both as the address function of the table's head and for the view and kind links, so all
// of them build their addresses by the rules of list_address.
void leaderboard_address(std::string* out, const PageFrame& frame, const ListQuery& query) {
  list_address(out, frame, "/", query);
}

// The refusal of the parameter name, or null.
const RefusedEntry* refusal(const LeaderboardView& view, const char* name) {
  // The pointer returned is into view.refused, so it holds only as long as the view does. If a
  // name were refused twice, the first entry would be the one found.
  for (const RefusedEntry& entry : view.refused) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// Appends the refusal of a field after it: what was sent and what the field takes.
void field_error(std::string* out, const RefusedEntry* entry) {
  // Null means the field was accepted, so callers pass the result of refusal() on without testing
  // it.
  if (entry == nullptr) return;
  *out += " <span class=\"field-error\" id=\"" + entry->name + "-error\">";
  // A parameter given more than once is reported without quoting a value.
  if (entry->repeated) {
    *out += "given more than once";
  } else {
    *out += "\xE2\x80\x9C";  // quotation marks around the visitor's value
    // Cut to 200 bytes before escaping, so the cut cannot split an entity. It can split a
    // character: a three-byte one starting at byte 198, counted from 0, leaves two bytes, which
    // html_text shows as replacement characters.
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
  // Looked up once and used three times: for whether the value is filled in, for the ARIA
  // attributes and for the message. The label, name, type and extra are written unescaped and must
  // be literals; only the value is escaped.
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
  // The id named here must match the one field_error builds from entry->name; they agree because
  // refusal() matched the entry by this same name.
  if (entry != nullptr) {
    *out += " aria-invalid=\"true\" aria-describedby=\"";
    *out += name;
    *out += "-error\"";
  }
  *out += ">";
  field_error(out, entry);
  *out += "</label>\n";
}

// Submitting a GET form replaces the whole query with the form's own inputs, so any state without
// a visible field must go in as a hidden input or it is lost. The offset is left out, so a new
// search starts at the first run.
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
  // Indexed by the value of RunOrder, whereas the loop below sets the order in which the options
  // appear. A change to the enum's order needs this array and ORDERED_BY in order_text changed
  // with it.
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
  // A browser sends nothing for an unchecked box, so unchecking it drops the parameter and returns
  // to the view of every run.
  if (query.best_per_processor) *out += " checked";
  *out += "> Best run per processor</label>\n";
  // From here the hidden inputs carry state that has no field of its own. Each is written only
  // when it differs from the default, as list_address does, which keeps the addresses short.
  if (query.ascending) *out += "<input type=\"hidden\" name=\"direction\" value=\"asc\">\n";
  if (!query.group_key.empty()) {
    *out += "<input type=\"hidden\" name=\"group\" value=\"";
    html_text(out, query.group_key);
    *out += "\">\n";
  }
  if (query.implausible) *out += "<input type=\"hidden\" name=\"implausible\" value=\"1\">\n";
  // The default kind is asked for with false, the list that is not the hidden one; list_address
  // passes query.only_hidden instead because it serves both.
  if (query.kind != page_list_kind(false)) {
    *out += "<input type=\"hidden\" name=\"kind\" value=\"";
    *out += KIND_NAMES[query.kind];
    *out += "\">\n";
  }
  if (query.limit != LEADERBOARD_PAGE_RUNS) {
    *out +=
        "<input type=\"hidden\" name=\"limit\" value=\"" + std::to_string(query.limit) + "\">\n";
  }
  *out += "<button type=\"submit\">Show</button> <a class=\"clear\" href=\"";
  // The bare address, so Clear also drops the order, the view, the kind and the limit, not just
  // the filters.
  site_address(out, frame, "/");
  *out += "\">Clear</a>\n</form>\n";
}

// Tells whether the list is narrowed, which changes the caption, the heading of the rank column
// and the message for an empty list. Order, view, kind and limit do not count as filters here.
bool filtered(const ListQuery& query) {
  return query.copies > 0 || query.ranks > 0 || !query.processor_text.empty() ||
         !query.system_text.empty() || !query.model_text.empty() || !query.any_text.empty() ||
         !query.group_key.empty() || query.implausible;
}

// The runs of each kind in words, by ListKind; and what a run of each is, after "run".
constexpr const char* KIND_RUNS[] = {"runs of one copy", "runs of several copies", "cluster runs",
                                     "runs of every kind"};
// Each text starts with its own space and the last is empty, so caption can join it straight after
// "run" whatever the kind.
constexpr const char* KIND_OF_RUN[] = {" of one copy", " of several copies", " on a cluster", ""};

// What the table's ranks count, as its caption says it.
std::string caption(const ListQuery& query) {
  const std::string kind = KIND_OF_RUN[query.kind];
  // The best-run view is tested first, so its wording wins even when filters are set; the note
  // about # below still tells of them. Unfiltered, one-copy runs by net figure give "Every run of
  // one copy, ranked by net ZELTS, highest first."
  std::string text = query.best_per_processor ? "Each processor's best run" + kind + " by net ZELTS"
                     : filtered(query)        ? "The runs" + kind + " that match the filters"
                                              : "Every run" + kind;
  text += ", ranked by ";
  order_text(&text, query);
  if (filtered(query)) text += "; # is the place among them";
  return text + ".";
}

// Links to the two views: every run, and each processor's best.
void view_links(std::string* out, const PageFrame& frame, const ListQuery& query) {
  ListQuery other = query;
  // The other view holds a different set of rows, so a place in this one means nothing there; its
  // link starts from the first run.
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

/*
** The kind of run the list holds, and links to the others: each kind is ranked apart, since
** copies and clusters multiply the figures.
*/
void kind_links(std::string* out, const PageFrame& frame, const ListQuery& query) {
  *out += "<p class=\"kinds\">Showing the ";
  *out += KIND_RUNS[query.kind];
  *out += ", ranked apart: copies and clusters multiply the figures. Show the";
  // A space before the first link and a comma before each later one. From the one-copy list this
  // reads "Show the runs of several copies, cluster runs, runs of every kind."
  const char* separator = " ";
  for (const ListKind kind : {LIST_ONE_COPY, LIST_COPIES, LIST_CLUSTER, LIST_ANY_KIND}) {
    if (kind == query.kind) continue;
    // Copied afresh for each link, so the filters, order and view carry over and only the kind and
    // the offset change.
    ListQuery other = query;
    other.offset = 0;
    other.kind = kind;
    *out += separator;
    *out += "<a href=\"";
    leaderboard_address(out, frame, other);
    *out += "\">";
    *out += KIND_RUNS[kind];
    *out += "</a>";
    separator = ", ";
  }
  *out += ".</p>\n";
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
  // The reasons come first, joined by semicolons; filter_form then repeats each refusal beside its
  // field where there is one.
  if (!view.refused.empty()) {
    out += "<p class=\"reason\">";
    for (size_t i = 0; i < view.refused.size(); ++i) {
      if (i > 0) out += "; ";
      html_text(&out, view.refused[i].reason);
    }
    out += "</p>\n";
  }
  filter_form(&out, frame, view);
  // With a refused parameter the page ends after the form: no list is shown, since it would not be
  // the one asked for.
  if (!view.refused.empty()) {
    end_page(&out, frame);
    return out;
  }
  view_links(&out, frame, view.query);
  kind_links(&out, frame, view.query);
  // An empty list is worded by its cause: filters that match nothing, or an archive with nothing
  // to show yet, where the command to send a run is given.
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
    // The total can be above 0 with no rows here when the offset is past the end; then only the
    // pager is written, so the visitor can go back.
    if (!view.runs.empty()) {
      const std::string text = caption(view.query);
      // Under filters the heading says the number is a place among the matching runs, not in the
      // whole list. The named text keeps the caption's characters alive while head is in use.
      const SortedHead head{filtered(view.query) ? "# in filter" : "#", text.c_str(), view.query,
                            leaderboard_address};
      // Ranks continue across pages: with an offset of 50 the first row is number 51.
      runs_table(&out, frame, view.runs, view.query.offset + 1, &head, PUBLIC_ROWS);
    }
    list_pager(&out, frame, "/", view.query, view.runs.size(), view.total, "/runs.csv");
  }
  end_page(&out, frame);
  return out;
}
