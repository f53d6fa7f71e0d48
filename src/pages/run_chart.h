// Runs as the chart library takes them, and their chart as an element a page holds.
#ifndef VANT_PAGES_RUN_CHART_H
#define VANT_PAGES_RUN_CHART_H

#include <string>
#include <vector>

#include "page_records.h"
#include "plot_file.h"
#include "svg_chart.h"

/*
** The runs as the chart's files, each labelled "run ID: MODEL [KERNELS]" (the model left out
** when empty, the kernels when one copy ran) in text a page may hold, with its summary figures.
** Every run holds at least one point.
*/
std::vector<PlotFile> plot_files(const std::vector<const RunView*>& runs);

// Appends the chart of files against memory, its values on scale (as chosen_value_scale
// resolves it), as an inline <svg> element, inside a <figure>.
void chart_figure(std::string* out, const std::vector<PlotFile>& files, ValueScale scale);

#endif
