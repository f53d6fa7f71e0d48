// Two to eight runs side by side: their curves on one chart, their figures as tables.
#ifndef VANT_PAGES_COMPARE_PAGE_H
#define VANT_PAGES_COMPARE_PAGE_H

#include <string>
#include <vector>

#include "chart_layout.h"
#include "page_frame.h"
#include "page_records.h"

/*
** The comparison of runs (each holding at least one point), in the order given: their curves
** overlaid on one chart whose legend names each, its values on scale (SCALE_AUTO: as
** chosen_value_scale chooses, and why said beside it) with links to the chart on each other
** scale, the summary vant-plot prints (points, peak and where it occurs, ZELTS at the largest
** memory, net figure, all as whole numbers) as a table, and the scaling of each run of several
** copies or of a cluster against the first one-copy run of its machine, as a table.
*/
std::string compare_page(const PageFrame& frame, const std::vector<RunView>& runs,
                         ValueScale scale);

#endif
