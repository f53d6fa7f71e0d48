// What every paged list of runs shares: its addresses from its query, its order, its pager.
#ifndef VANT_PAGES_LIST_PAGER_H
#define VANT_PAGES_LIST_PAGER_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "page_frame.h"
#include "run_records.h"

// The runs per page of the leaderboard, and of any list, when the query names no other number.
constexpr int64_t LEADERBOARD_PAGE_RUNS = 50;

/*
** Appends the address of path ("/", "/runs.csv", "/admin/hidden") under frame's base for query,
** from its offset: only what differs from the defaults (the kind: page_list_kind's). Every
** address of a list is written here.
*/
void list_address(std::string* out, const PageFrame& frame, const char* path,
                  const ListQuery& query);

// Appends the query's order in words: "net ZELTS, highest first", "date received, oldest first".
void order_text(std::string* out, const ListQuery& query);

/*
** Appends the pager of the list at path whose page shows shown of total runs (processors for
** each processor's best): which are shown, links to the pages before and after and to the page
** numbers around this one, the query's order and filters kept; and with csv_path not null, a
** link to this page as CSV there.
*/
void list_pager(std::string* out, const PageFrame& frame, const char* path, const ListQuery& query,
                size_t shown, int64_t total, const char* csv_path);

#endif
