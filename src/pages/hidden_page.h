// The administrator's page of the runs hidden from the public.
#ifndef VANT_PAGES_HIDDEN_PAGE_H
#define VANT_PAGES_HIDDEN_PAGE_H

#include <string>

#include "page_frame.h"
#include "page_records.h"

// Where the page is, below the site's base; nothing public links to it.
constexpr const char* HIDDEN_RUNS_PATH = "/admin/hidden";

/*
** The hidden runs (the marked runs to review, with view.marked) as a page: each run's id and its
** row as the leaderboard shows it (its model linked to the administrator's page of the run, no
** comparison), its columns ordered by their links, the pager (no CSV), a link to the other list,
** and the commands that read a run or show it again through the API with the administrator's
** token, which the page never holds.
*/
std::string hidden_page(const PageFrame& frame, const HiddenRunsView& view);

#endif
