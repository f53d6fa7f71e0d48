// Where everything on the chart falls: the plot area, the points, and each cache's mark and name.
#ifndef VANT_CHART_CHART_LAYOUT_H
#define VANT_CHART_CHART_LAYOUT_H

#include <cstdint>
#include <string>
#include <vector>

#include "cache_marks.h"
#include "chart_axes.h"
#include "plot_file.h"

enum ChartAxis { AXIS_MEMORY, AXIS_TIME };

constexpr double CHART_FONT_SIZE = 12;  // every text but the title
constexpr double MARKER_REACH = 6;  // no point's marker, stroke included, reaches farther from it

struct ChartPoint {
  double x;
  double y;
};

// A rectangle in SVG units; y grows downwards.
struct ChartBox {
  double left;
  double top;
  double right;
  double bottom;
};

// A cache on the memory axis: a dashed line at its size with its name beside it or, for a size
// at or beyond an end of the axis, its name alone at that edge of the plot area with an arrow
// pointing out ("L3 508 MiB per core →", "← L0 64 B").
struct CacheMark {
  std::string name;
  int32_t edge;  // 0: a line at line_x; -1 or 1: at or beyond the left or right end, no line
  double line_x;
  double line_top;  // the line runs from here down to the plot area's bottom
  double text_x;    // where the name starts or, with anchor_end, ends
  double baseline;
  bool anchor_end;
  ChartBox box;  // what the name's glyphs may cover, in the widest sans-serif face
};

// The chart's geometry in SVG units.
struct ChartLayout {
  ChartAxis across;
  LogAxis x;
  LinearAxis y;
  double width;
  double height;
  double title_baseline;
  ChartBox plot;                                // the framed plot area
  double legend_top;                            // the middle of the legend's first row
  double legend_row;                            // from one legend row to the next
  std::vector<std::vector<ChartPoint>> series;  // per file, each point the axes can show
  std::vector<CacheMark> marks;                 // per cache, on the memory axis only
};

// Lays out the chart of count files against across, with caches marked on the memory axis.
// The value axis covers 0 and every rate; the memory axis covers the points alone (a cache far
// beyond them never stretches it), grown by one power at an end where a cache line would
// otherwise fall on or beside the frame; the time axis covers the times. Points that a
// logarithmic axis cannot show (a time or memory of 0) are left out. Each cache's name goes
// inside the plot area beside its line (or at its edge), the first place from the top where it
// keeps clear of every point's marker, every data line, every other cache line and every other
// name; where there is none, it goes in a row above the plot area (the line reaching up beside
// it), and the plot area moves down as far as the rows need below the title.
ChartLayout lay_out_chart(const PlotFile* files, int32_t count, ChartAxis across,
                          const CacheList* caches);

// Where value (across the chart) and rate (up) fall in layout.
double chart_x(const ChartLayout* layout, double value);
double chart_y(const ChartLayout* layout, double rate);

#endif
