// The chart: ZELTS of every file against memory or time per call, written as SVG by hand.
#ifndef VANT_CHART_SVG_CHART_H
#define VANT_CHART_SVG_CHART_H

#include <cstdint>
#include <cstdio>

#include "cache_marks.h"
#include "chart_layout.h"
#include "plot_file.h"

// Writes a standalone SVG document as lay_out_chart lays it out: title, axes with their titles,
// one line with markers per file, a dashed line and a name per cache (memory axis only) and a
// legend with each label and its net figure rounded as format_rounded rounds it.
void write_svg_chart(FILE* out, const PlotFile* files, int32_t count, ChartAxis axis,
                     const CacheList* caches);

#endif
