// A machine's runs over time: each run's net figure against when it arrived, as inline SVG.
#ifndef VANT_PAGES_HISTORY_CHART_H
#define VANT_PAGES_HISTORY_CHART_H

#include <string>
#include <vector>

#include "page_frame.h"
#include "run_records.h"

/*
** Appends a <figure> holding an <svg> of runs' net ZELTS (up, from 0) against the time each was
** received (across, UTC, dates or hours as the span needs). Runs that ran a different number of
** kernels at once ("1 copy", "2 copies", "2 ranks × 4 copies") are told apart as series of their
** own, each in its colour and named in the legend, its points joined in time order. Each point is
** a link to its run's page, titled with the run, its time and its figure. Looks are presentation
** attributes only (no inline style). Runs whose net figure is no finite number are left out.
*/
void history_chart(std::string* out, const PageFrame& frame, const std::vector<RunSummary>& runs);

#endif
