// A run's own page: its chart, figures, machine, verification and points.
#ifndef VANT_PAGES_RUN_PAGE_H
#define VANT_PAGES_RUN_PAGE_H

#include <string>

#include "page_frame.h"
#include "page_records.h"

/*
** The page of one run: its key figures, the chart of ZELTS against memory, the verification
** result, the public trailer fields (the country of the address line, never the person's
** answers), the copies or cluster description and topology, the machine facts vant-submit
** reported, every point as a table, and links
** to the file, its CSV and its JSON and to the other runs of the same machine.
*/
std::string run_page(const PageFrame& frame, const RunView& run);

// The page of run as the signed-in administrator sees it, hidden or not: run_page's, with the
// administrator's section (admin_panel) after the key figures.
std::string admin_run_page(const PageFrame& frame, const RunView& run);

#endif
