// The chart: ZELTS of every file against memory or time per call, written as SVG by hand.
#ifndef VANT_PLOT_SVG_CHART_H
#define VANT_PLOT_SVG_CHART_H

#include <cstdint>
#include <cstdio>

#include "cache_sizes.h"
#include "plot_file.h"

enum ChartAxis { AXIS_MEMORY, AXIS_TIME };

// Writes a standalone SVG document: title, axes with their titles, one line with markers per
// file, a dashed marker per cache (memory axis only) and a legend with each label and net
// figure. Points that a logarithmic axis cannot show (a time of 0) are left out.
void write_svg_chart(FILE* out, const PlotFile* files, int32_t count, ChartAxis axis,
                     const CacheList* caches);

#endif
