// The table of runs the leaderboard and a machine's page share, inside the compare form.
#include "runs_table.h"

#include "admin_panel.h"
#include "html_out.h"
#include "processor_group.h"
#include "standing_section.h"

// Renders a list of runs as one HTML table, for visitors or for the administrator, along with the
// small pieces of text that other pages reuse. The table function writes the head, where sortable
// columns get their links from the caller's address function, then one row per run, and closes
// what it opened. The kind of rows decides the form, the check boxes, the first column and where
// each model links, so those choices must agree from the opening tag to the last.
void run_address(std::string* out, const PageFrame& frame, int64_t id) {
  site_address(out, frame, "/runs/" + std::to_string(id));
}

void kernels_cell(std::string* out, const RunSummary& run) {
  const auto counted = [out](int64_t count, const char* one, const char* many) {
    *out += std::to_string(count) + (count == 1 ? one : many);
  };
  // A host count above zero marks a cluster run. With hosts 2, ranks 2 and copies 4 both parts are
  // written; with hosts 0 the ranks are ignored and only the copies appear.
  if (run.hosts > 0) {
    counted(run.ranks, " rank", " ranks");
    *out += " \xC3\x97 ";
  }
  counted(run.copies, " copy", " copies");
}

void model_text(std::string* out, const RunSummary& run) {
  // The fallback carries its own markup, so it is written directly, while a given model is
  // escaped.
  if (run.model.empty()) {
    *out += "<span class=\"muted\">no model given</span>";
  } else {
    html_text(out, run.model);
  }
}

namespace {
/*
** Appends text escaped inside a span the stylesheet cuts to one line with an ellipsis, the
** whole text its title: a list's row keeps one line, however long an answer is, and the run's
** page shows it whole.
*/
void cut_text(std::string* out, std::string_view text) {
  *out += "<span class=\"cut\" title=\"";
  html_text(out, text);
  *out += "\">";
  html_text(out, text);
  *out += "</span>";
}

// Appends a column's head: label, linked to order when head is given; the list's own order
// says its direction and links to the other one, any other starts from highest or newest.
void sortable_head(std::string* out, const PageFrame& frame, const SortedHead* head,
                   const char* label, RunOrder order, const char* classes) {
  // True for the one column the list is now ordered by; without a head no column is.
  const bool shown = head != nullptr && head->query.order == order;
  *out += "<th scope=\"col\"";
  *out += classes;
  if (shown)
    *out += head->query.ascending ? " aria-sort=\"ascending\"" : " aria-sort=\"descending\"";
  *out += ">";
  if (head == nullptr) {
    *out += label;
  } else {
    // A copy, so the filters carry over into the link while the list being shown keeps its own
    // query.
    ListQuery query = head->query;
    query.order = order;
    // The shown column flips: descending links to ascending and back. A column not shown gives
    // false, so its first click starts from the highest or newest.
    query.ascending = shown && !head->query.ascending;
    // A position in the old order means nothing in the new one, so the link starts at the first
    // run.
    query.offset = 0;
    *out += "<a class=\"sort\" href=\"";
    head->address(out, frame, query);
    *out += "\">";
    *out += label;
    if (shown) *out += head->query.ascending ? " \xE2\x86\x91" : " \xE2\x86\x93";  // an arrow
    *out += "</a>";
  }
  *out += "</th>";
}
}  // namespace

void runs_table(std::string* out, const PageFrame& frame, const std::vector<RunSummary>& runs,
                int64_t first_rank, const SortedHead* head, RowsKind rows) {
  const bool public_rows = rows == PUBLIC_ROWS;
  // The form opened here is closed after the table under the same flag; the two tests must stay
  // alike.
  if (public_rows) {
    *out += "<form class=\"compare\" action=\"";
    site_address(out, frame, "/compare");
    *out += "\" method=\"get\">\n";
  }
  *out += public_rows ? "<div class=\"table-scroll\"><table class=\"runs\">\n"
                      : "<div class=\"table-scroll\"><table class=\"runs by-id\">\n";
  if (head != nullptr) {
    *out += "<caption>";
    *out += head->caption;
    *out += "</caption>\n";
  }
  *out += "<thead><tr>";
  // Pairs with the check box cell in each row; changing one without the other shifts every column.
  if (public_rows) *out += "<th scope=\"col\"><span class=\"sr\">Compare</span></th>";
  *out += "<th scope=\"col\" class=\"num\">";
  *out += head != nullptr ? head->rank_label : "#";
  *out += "</th>";
  sortable_head(out, frame, head, "Net ZELTS", ORDER_NET, " class=\"num\"");
  sortable_head(out, frame, head, "Peak ZELTS", ORDER_PEAK, " class=\"num\"");
  *out +=
      "<th scope=\"col\">Model</th><th scope=\"col\">Processor</th>"
      "<th scope=\"col\">Operating system</th>";
  sortable_head(out, frame, head, "Ran at once", ORDER_KERNELS, "");
  *out += "<th scope=\"col\">Taken</th>";
  sortable_head(out, frame, head, "Received (UTC)", ORDER_DATE, "");
  *out += "<th scope=\"col\"><span class=\"sr\">Marks</span></th></tr></thead>\n<tbody>\n";
  // Advances only in public rows, where a first_rank of 51 numbers them 51, 52 and so on; hidden
  // rows print the id instead.
  int64_t rank = first_rank;
  for (const RunSummary& run : runs) {
    const std::string id = std::to_string(run.id);
    *out += "<tr data-run=\"" + id + "\">";
    if (public_rows) {
      *out += "<td><input type=\"checkbox\" name=\"run\" value=\"" + id +
              "\" aria-label=\"Compare run " + id + "\"></td>";
    }
    *out += public_rows ? "<td class=\"num rank\">" + std::to_string(rank++)
                        : "<td class=\"num rank run-id\">" + id;
    *out += "</td><td class=\"num net\">";
    grouped_number(out, run.net_zelts);
    if (!run.net_in_trailer) *out += "<abbr title=\"recomputed from the data lines\">*</abbr>";
    *out += "</td><td class=\"num peak\">";
    grouped_number(out, run.peak_zelts);
    *out += "</td><td class=\"model\"><a href=\"";
    if (public_rows) {
      run_address(out, frame, run.id);
    } else {
      site_address(out, frame, std::string(ADMIN_RUNS_PATH) + "/" + id);
    }
    *out += "\">";
    // An empty model takes the muted words, because a cut span without text would leave the link
    // with nothing to click.
    if (run.model.empty()) {
      model_text(out, run);
    } else {
      cut_text(out, run.model);
    }
    *out += "</a></td><td class=\"processor\">";
    cut_text(out, run.processor);
    // Rebuilds the key the processor text would give for the same kind of run. Since the kind is
    // taken from the stored key, several copies or a cluster alone cause no difference; the note
    // appears only when the group rests on something other than the text shown.
    if (run.group_key != run_group_key(run.processor, group_kind(run.group_key))) {
      // its machine's, named apart
      *out += "<br><span class=\"group\">judged among ";
      html_text(out,
                run.group_key.empty() ? "runs with no processor given" : run.group_key + " runs");
      *out += "</span>";
    }
    *out += "</td><td class=\"os\">";
    cut_text(out, run.operating_system);
    *out += "</td><td class=\"kernels\">";
    kernels_cell(out, run);
    *out += "</td><td class=\"taken\">";
    cut_text(out, run.date_taken);
    *out += "</td><td class=\"received\">";
    utc_time(out, run.received);
    *out += "</td><td class=\"marks\">";
    marks_badges(out, frame, run);
    *out += "</td></tr>\n";
  }
  *out += "</tbody></table></div>\n";
  // Closes the form, with its button inside so that it submits the checked boxes.
  if (public_rows) {
    *out +=
        "<p class=\"actions\"><button type=\"submit\">Compare the runs checked</button> "
        "<span class=\"hint\">two to eight</span></p>\n</form>\n";
  }
}
