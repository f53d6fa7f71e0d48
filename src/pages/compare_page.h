// Two to eight runs side by side: their curves on one chart, their figures as tables.
#ifndef VANT_PAGES_COMPARE_PAGE_H
#define VANT_PAGES_COMPARE_PAGE_H

#include <string>
#include <vector>

#include "page_frame.h"
#include "page_records.h"

/*
** The comparison of runs (each holding at least one point), in the order given: their curves
** overlaid on one chart whose legend names each, the summary vant-plot prints (points, peak and
** where it occurs, ZELTS at the largest memory, net figure) as a table, and the scaling of each
** run of several copies or of a cluster against the first one-copy run, as a table.
*/
std::string compare_page(const PageFrame& frame, const std::vector<RunView>& runs);

#endif
