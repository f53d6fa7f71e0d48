// The administrator's part of a run's page: hide, show, delete and clear-mark buttons.
#include "admin_panel.h"

#include "html_out.h"

namespace {
// Appends the opening of a form that posts to ADMIN_RUNS_PATH/id/action.
void open_form(std::string* out, const PageFrame& frame, int64_t id, const std::string& action,
               const char* classes) {
  *out += "<form class=\"";
  *out += classes;
  *out += "\" method=\"post\" action=\"";
  // For run 12 and the action delete the path is ADMIN_RUNS_PATH/12/delete. Only the form's
  // opening tag is written: the caller adds the fields, the button and the closing tag.
  site_address(out, frame, std::string(ADMIN_RUNS_PATH) + "/" + std::to_string(id) + "/" + action);
  *out += "\">";
}
}  // namespace

// Nothing here looks at who is viewing, so the caller decides when this section is appended.
void admin_panel(std::string* out, const PageFrame& frame, const RunView& run) {
  const int64_t id = run.summary.id;
  const std::string run_name = "run " + std::to_string(id);
  *out += "<section class=\"admin\"><h2>Administrator</h2>\n<p>";
  *out += run.summary.hidden ? "This run is hidden: to the public it is no run."
                             : "This run is public.";
  *out += "</p>\n";
  // The action is the opposite of the present state, and the button's words test the same flag:
  // the two must change together.
  open_form(out, frame, id, run.summary.hidden ? "show" : "hide", "admin-action");
  *out += run.summary.hidden ? "<button type=\"submit\">Show " + run_name + " to the public"
                             : "<button type=\"submit\">Hide " + run_name + " from the public";
  *out += "</button></form>\n";
  // The required box makes the browser hold the form back until it is ticked; confirm=yes then
  // travels with the post.
  open_form(out, frame, id, "delete", "admin-action");
  *out +=
      "<label class=\"check\"><input type=\"checkbox\" name=\"confirm\" value=\"yes\" "
      "required> Yes, delete " +
      run_name +
      " and its files for good</label> "
      "<button type=\"submit\" class=\"danger\">Delete " +
      run_name + "</button></form>\n";
  for (const RunMark& mark : run.standing.marks) {
    // A cleared mark gets no form, so a run without open marks ends after the delete form.
    if (mark.cleared) continue;
    const char* kind = mark_kind_name(mark.kind);
    // The kind's name serves both as a step of the address and as the button's text.
    open_form(out, frame, id, std::string("marks/") + kind + "/clear", "admin-action clear-mark");
    *out +=
        "<label>Your name <input type=\"text\" name=\"name\" maxlength=\"64\" "
        "placeholder=\"administrator\"></label> <label>What you checked or did <input "
        "type=\"text\" name=\"note\" maxlength=\"500\" required></label> <button "
        "type=\"submit\">Clear the ";
    *out += kind;
    *out += " mark</button></form>\n";
  }
  *out += "</section>\n";
}
