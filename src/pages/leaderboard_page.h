// The leaderboard: runs ranked by net or peak figure or by date, filtered, paged.
#ifndef VANT_PAGES_LEADERBOARD_PAGE_H
#define VANT_PAGES_LEADERBOARD_PAGE_H

#include <string>

#include "list_pager.h"
#include "page_frame.h"
#include "page_records.h"

/*
** The leaderboard as a page: the filter form (GET /, filled from the query), the runs table
** ranked from the query's offset, and links to the pages before and after that keep the
** query's order and filters.
*/
std::string leaderboard_page(const PageFrame& frame, const LeaderboardView& view);

#endif
