// The administrator's part of a run's page: hide, show, delete and clear-mark buttons.
#ifndef VANT_PAGES_ADMIN_PANEL_H
#define VANT_PAGES_ADMIN_PANEL_H

#include <string>

#include "page_frame.h"
#include "page_records.h"

// Where the administrator's pages are, below the site's base: a run's (ADMIN_RUNS_PATH/ID) and
// the runs whose marks keep them out of the ranking, to review.
constexpr const char* ADMIN_RUNS_PATH = "/admin/runs";
constexpr const char* MARKED_RUNS_PATH = "/admin/marked";

/*
** Appends the administrator's section for run: whether it is hidden, a form that hides or shows
** it, one that deletes it once a box saying so is ticked, and for each mark not cleared a form
** that clears it with the administrator's name and note. Each form posts below
** ADMIN_RUNS_PATH/ID and each button names what it does.
*/
void admin_panel(std::string* out, const PageFrame& frame, const RunView& run);

#endif
