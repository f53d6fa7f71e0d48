// Where everything on the chart falls: the plot area, the points, and each cache's mark and name.
#ifndef VANT_CHART_CHART_LAYOUT_H
#define VANT_CHART_CHART_LAYOUT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cache_marks.h"
#include "chart_axes.h"
#include "plot_file.h"

enum ChartAxis { AXIS_MEMORY, AXIS_TIME };

// How the value axis shows ZELTS: as they are on a linear or a logarithmic axis, or each file's
// as a percent of that file's own peak. SCALE_AUTO leaves the choice to chosen_value_scale.
enum ValueScale { SCALE_AUTO, SCALE_LINEAR, SCALE_LOG, SCALE_NORMALISED };

// The name of scale as vant-plot's --scale and the compare page's address spell it: "auto",
// "linear", "log" or "normalised".
const char* value_scale_name(ValueScale scale);

// The scale that name names; false for any other text.
bool read_value_scale(std::string_view name, ValueScale* scale);

// Peaks further apart than this factor put the lower runs flat on zero of a linear axis.
constexpr double LOG_SCALE_SPREAD = 10;

constexpr double CHART_FONT_SIZE = 12;  // every text but the title
constexpr double MARKER_REACH = 6;  // no point's marker, stroke included, reaches farther from it
constexpr double VALUE_LABEL_GAP = 9;  // from a value label's end to the plot area's left side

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
  ValueScale scale;  // never SCALE_AUTO
  LogAxis x;
  LinearAxis y;   // on the linear and the normalised scales, in ZELTS or in percent
  LogAxis y_log;  // on the logarithmic scale, in ZELTS
  double width;
  double height;
  double title_baseline;
  ChartBox plot;                                // the framed plot area
  double legend_top;                            // the middle of the legend's first row
  double legend_row;                            // from one legend row to the next
  std::vector<std::vector<ChartPoint>> series;  // per file, each point the axes can show
  std::vector<int32_t> left_out;  // per file, its points of 0 ZELTS the logarithmic axis omits
  std::vector<CacheMark> marks;   // per cache, on the memory axis only
};

// The scale asked for, or for SCALE_AUTO the logarithmic one when the highest peak of the count
// files is more than LOG_SCALE_SPREAD times the lowest peak above 0, else the linear one.
ValueScale chosen_value_scale(const PlotFile* files, int32_t count, ValueScale asked);

// Lays out the chart of count files against across, with caches marked on the memory axis,
// its values on the scale chosen_value_scale gives for scale. A linear value axis covers 0 and
// every rate, the normalised one 0 and every percent of a peak (a file whose peak is not above 0
// lies at 0), a logarithmic one the decades of every rate above 0 (the others are left out and
// counted), its labels moving the plot area right as far as they need. The memory axis covers the
// points alone (a cache far beyond them never stretches it), grown by one power at an end where a
// cache line would otherwise fall on or beside the frame; the time axis covers the times. Points
// that a logarithmic axis cannot show (a time or memory of 0) are left out. Each cache's name goes
// inside the plot area beside its line (or at its edge), the first place from the top where it
// keeps clear of every point's marker, every data line, every other cache line and every other
// name; where there is none, it goes in a row above the plot area (the line reaching up beside
// it), and the plot area moves down as far as the rows need below the title.
ChartLayout lay_out_chart(const PlotFile* files, int32_t count, ChartAxis across, ValueScale scale,
                          const CacheList* caches);

// Where value (across the chart) and up (a rate, or a percent on the normalised scale) fall in
// layout.
double chart_x(const ChartLayout* layout, double value);
double chart_y(const ChartLayout* layout, double up);

#endif
