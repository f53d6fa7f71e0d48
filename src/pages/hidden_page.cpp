// The administrator's page of hidden runs: the table, its pager, and what to do about a run.
#include "hidden_page.h"

#include "html_out.h"
#include "list_pager.h"
#include "runs_table.h"

namespace {
void hidden_address(std::string* out, const PageFrame& frame, const ListQuery& query) {
  list_address(out, frame, HIDDEN_RUNS_PATH, query);
}

// What the table's order is, as its caption says it.
std::string caption(const ListQuery& query) {
  std::string text = "The hidden runs by ";
  order_text(&text, query);
  return text + "; each run's id first.";
}

// Appends a command of the API on run ID: curl's options, then path under the archive's address.
void api_command(std::string* out, const HiddenRunsView& view, const char* options,
                 const char* path) {
  *out += "<code class=\"command\">curl ";
  *out += options;
  *out += "-H \"Authorization: Bearer $(cat admin-token)\" ";
  html_text(out, view.archive_url);
  *out += path;
  *out += "</code>";
}
}  // namespace

std::string hidden_page(const PageFrame& frame, const HiddenRunsView& view) {
  std::string out;
  out.reserve(8192 + view.runs.size() * 1024);
  begin_page(&out, frame, "Hidden runs");
  out +=
      "<h1>Hidden runs</h1>\n<p class=\"lead\">The runs the administrator hid. To the public a "
      "hidden run is no run: it is in no list, its page and its file are not found, and whoever "
      "sends its file again learns only that it is kept. This page is the administrator's; no "
      "page links to it.</p>\n";
  if (view.total == 0) {
    out += "<p class=\"empty\">No run is hidden.</p>\n";
  } else {
    if (!view.runs.empty()) {
      const std::string text = caption(view.query);
      const SortedHead head{"Run", text.c_str(), view.query, hidden_address};
      runs_table(&out, frame, view.runs, 1, &head, HIDDEN_ROWS);
    }
    list_pager(&out, frame, HIDDEN_RUNS_PATH, view.query, view.runs.size(), view.total, nullptr);
  }
  out +=
      "<section class=\"commands\"><h2>A hidden run through the API</h2>\n<p>Its page is not "
      "found, to the administrator too; the API answers the administrator's token. With the "
      "token in the file <code>admin-token</code> and the run's id for ID:</p>\n<p>Read it: ";
  api_command(&out, view, "", "/api/runs/ID");
  out += "</p>\n<p>Its file as it was sent: ";
  api_command(&out, view, "", "/api/admin/runs/ID/file");
  out += "</p>\n<p>Show it again: ";
  api_command(&out, view, "-X POST ", "/api/admin/runs/ID/show");
  out += "</p>\n</section>\n";
  end_page(&out, frame);
  return out;
}
