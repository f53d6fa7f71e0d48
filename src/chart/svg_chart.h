// The chart: ZELTS of every file against memory or time per call, written as SVG by hand.
#ifndef VANT_CHART_SVG_CHART_H
#define VANT_CHART_SVG_CHART_H

#include <cstdint>
#include <cstdio>

#include "cache_marks.h"
#include "chart_layout.h"
#include "plot_file.h"
#include "sweep_figures.h"

/*
** Writes a standalone SVG document as lay_out_chart lays it out: title, axes with their titles,
** one line with markers per file, a dashed line and a name per cache (memory axis only) and a
** legend with each label and its net figure rounded as format_rounded rounds it, its values on
** the scale that chosen_value_scale gives for scale (a logarithmic axis labelled at its decades
** in words, "1 million", with minor ticks between). Every look is a
** presentation attribute (no style element or attribute), so the chart draws the same inline in
** a page whose policy forbids inline style.
**
** With figures (files[i]'s is figures[i]), each file of several sweeps also gets its points'
** 95 % intervals as a band in its colour behind its line, and on the memory axis the first
** file's levels are drawn as labelled spans: a grey bar at each level's rate across its sizes,
** its name above it.
*/
void write_svg_chart(FILE* out, const PlotFile* files, int32_t count, ChartAxis axis,
                     ValueScale scale, const CacheList* caches,
                     const FileFigures* figures = nullptr);

// The same chart as an <svg> element alone, without the XML declaration: for a page to hold.
void write_svg_element(FILE* out, const PlotFile* files, int32_t count, ChartAxis axis,
                       ValueScale scale, const CacheList* caches,
                       const FileFigures* figures = nullptr);

#endif
