// The administrator's page of hidden runs: the table, its pager, and what to do about a run.
#include "hidden_page.h"

#include "admin_panel.h"
#include "html_out.h"
#include "list_pager.h"
#include "runs_table.h"

namespace {
// Binds the hidden list's path to list_address, giving SortedHead an address function of the shape
// it takes; the column links keep to this list and carry the rest of the query along.
void hidden_address(std::string* out, const PageFrame& frame, const ListQuery& query) {
  list_address(out, frame, HIDDEN_RUNS_PATH, query);
}

// What the table's order is, as its caption says it.
std::string caption(const HiddenRunsView& view) {
  // view.marked picks the wording here by the same test that picks the path, title and address
  // function in hidden_page, so the caption agrees with the list shown.
  std::string text = view.marked ? "The marked runs by " : "The hidden runs by ";
  order_text(&text, view.query);
  return text + "; each run's id first, its model linked to its page.";
}

// The counterpart of hidden_address for the marked list; the two differ only in the path.
void marked_address(std::string* out, const PageFrame& frame, const ListQuery& query) {
  list_address(out, frame, MARKED_RUNS_PATH, query);
}

// Appends a command of the API on run ID: curl's options, then path under the archive's address.
void api_command(std::string* out, const HiddenRunsView& view, const char* options,
                 const char* path) {
  *out += "<code class=\"command\">curl ";
  *out += options;
  *out += "-H @admin-headers ";
  // Only the archive's address is escaped: options and path go in as they are, so callers must
  // pass literals free of markup characters.
  html_text(out, view.archive_url);
  *out += path;
  *out += "</code>";
}
}  // namespace

std::string hidden_page(const PageFrame& frame, const HiddenRunsView& view) {
  std::string out;
  out.reserve(8192 + view.runs.size() * 1024);
  // The path of the list being shown, for the pager's links; the link further down takes the
  // opposite choice, to the other list.
  const char* path = view.marked ? MARKED_RUNS_PATH : HIDDEN_RUNS_PATH;
  begin_page(&out, frame, view.marked ? "Marked runs to review" : "Hidden runs");
  out += view.marked
             ? "<h1>Marked runs to review</h1>\n<p class=\"lead\">The public runs a mark keeps out "
               "of the ranking. Open one to read the mark, then clear it with a note of what you "
               "checked, or hide or delete the run. This page is the administrator's; no page "
               "links to it.</p>\n"
             : "<h1>Hidden runs</h1>\n<p class=\"lead\">The runs the administrator hid. To the "
               "public a hidden run is no run: it is in no list, its page and its file are not "
               "found, and whoever sends its file again learns only that it is kept. This page is "
               "the administrator's; no page links to it.</p>\n";
  out += "<p class=\"links\"><a href=\"";
  site_address(&out, frame, view.marked ? HIDDEN_RUNS_PATH : MARKED_RUNS_PATH);
  out += view.marked ? "\">The hidden runs</a></p>\n" : "\">The marked runs to review</a></p>\n";
  // A total of 0 gives a sentence and no pager. A total above 0 with no runs, as when the offset
  // is past the end, skips the table but keeps the pager, whose Previous link leads back.
  if (view.total == 0) {
    out += view.marked ? "<p class=\"empty\">No run is kept out of the ranking by a mark.</p>\n"
                       : "<p class=\"empty\">No run is hidden.</p>\n";
  } else {
    if (!view.runs.empty()) {
      // A named string, because head is built from its c_str(): the characters must last until
      // runs_table has returned.
      const std::string text = caption(view);
      const SortedHead head{"Run", text.c_str(), view.query,
                            view.marked ? marked_address : hidden_address};
      runs_table(&out, frame, view.runs, 1, &head, HIDDEN_ROWS);
    }
    list_pager(&out, frame, path, view.query, view.runs.size(), view.total, nullptr);
  }
  out +=
      "<section class=\"commands\"><h2>A run through the API</h2>\n<p>Each run's page above, "
      "signed in as now, has its Hide, Show, Delete and Clear-mark buttons; the public finds no "
      "page of a hidden run. The API answers the administrator's token. With the line "
      "<code>Authorization: Bearer</code>, a space and the token in the file "
      "<code>admin-headers</code> (readable by you alone: curl reads it, so the token is never "
      "on a command line) and the run's id for ID:</p>\n<p>Read it: ";
  api_command(&out, view, "", "/api/runs/ID");
  out += "</p>\n<p>Its file as it was sent: ";
  api_command(&out, view, "", "/api/admin/runs/ID/file");
  out += "</p>\n<p>Show it again: ";
  // The options end in a space because api_command writes "-H" straight after them; the empty
  // options above need none.
  api_command(&out, view, "-X POST ", "/api/admin/runs/ID/show");
  out += "</p>\n</section>\n";
  end_page(&out, frame);
  return out;
}
