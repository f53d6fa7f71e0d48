// Where a run stands among the archive's runs and the marks it carries: the section of its page,
// and the cell of a list of runs.
#ifndef VANT_PAGES_STANDING_SECTION_H
#define VANT_PAGES_STANDING_SECTION_H

#include <string>

#include "page_frame.h"
#include "page_records.h"

/*
** Appends the section "Where it stands": its place among the runs of its processor group ("12th
** of 40 AMD EPYC 7B13 runs (78th percentile)") and among all public runs, or, for a run out of
** the ranking, that it is not ranked and why; the chart of the group's net figures with the run
** marked (for a group of two runs or more); and each mark with the figure behind it and its
** bound, a cleared one as cleared by whom and when.
*/
void standing_section(std::string* out, const PageFrame& frame, const RunView& run);

/*
** Appends the marks of a row in a list of runs: "work checked" (what the archive checked of every
** run it keeps) and each mark not cleared, each linked to the page that explains it.
*/
void marks_badges(std::string* out, const PageFrame& frame, const RunSummary& run);

#endif
