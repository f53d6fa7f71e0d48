// The chart: ZELTS of every file against memory or time per call, written as SVG by hand.
#include "svg_chart.h"

#include <cmath>
#include <vector>

#include "text_out.h"
#include "text_width.h"
#include "units.h"

namespace {
constexpr double TICK_LABEL_DROP = 20;  // from the plot area's bottom to the axis's labels
constexpr double AXIS_TITLE_DROP = 42;  // and to the axis's title
constexpr double VALUE_TITLE_X = 22;
constexpr double LEGEND_TEXT_INDENT = 40;   // a legend row's text, after its line and marker
constexpr double LEGEND_RIGHT_MARGIN = 10;  // kept clear at the chart's right edge
constexpr const char* COLOURS[] = {"#1f5fa8", "#c8322d", "#2e8b3e", "#e07b10",
                                   "#7b4fa8", "#8a5a2b", "#c2418f", "#158f9a"};
constexpr int32_t COLOUR_COUNT = sizeof COLOURS / sizeof COLOURS[0];
// Each kind of line drawn in its own look, by presentation attributes alone: a page that shows
// the chart inline under a policy that forbids inline style still draws it as a file does.
constexpr const char* GRID_LINE = "class=\"grid\" stroke=\"#e4e4e4\"";
constexpr const char* AXIS_LINE = "class=\"axis\" stroke=\"#000\"";
// A level's name stands this far above its bar, clear of the bar's stroke.
constexpr double LEVEL_NAME_RISE = 5;
constexpr const char* CACHE_LINE = "class=\"cache\" stroke=\"#666\" stroke-dasharray=\"6 4\"";

void write_line(FILE* out, const char* look, double x1, double y1, double x2, double y2) {
  std::fprintf(out, "<line %s x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\"/>\n", look, x1, y1,
               x2, y2);
}

// Ticks at every power, labels and grid lines at the labelled ones.
void write_x_axis(FILE* out, const ChartLayout& layout) {
  const ChartBox& plot = layout.plot;
  for (int32_t power = layout.x.low; power <= layout.x.high; ++power) {
    const double x = chart_x(&layout, std::pow(layout.x.base, power));
    const bool labelled = power % layout.x.label_step == 0;
    if (labelled && power > layout.x.low && power < layout.x.high) {
      write_line(out, GRID_LINE, x, plot.top, x, plot.bottom);
    }
    write_line(out, AXIS_LINE, x, plot.bottom, x, plot.bottom + (labelled ? 6 : 3));
    if (!labelled) continue;
    char label[32];
    if (layout.across == AXIS_MEMORY) {
      format_power_of_two_bytes(power, label, sizeof label);  // 2^63 exceeds int64
    } else {
      format_decade_seconds(power, label, sizeof label);
    }
    std::fprintf(out, "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"middle\">", x,
                 plot.bottom + TICK_LABEL_DROP);
    write_xml_text(out, label);
    std::fputs("</text>\n", out);
  }
}

// A tick at every decade and, where every decade is labelled, a short one at each of its
// multiples 2 to 9; a label and (inside) a grid line at each labelled decade.
void write_log_y_axis(FILE* out, const ChartLayout& layout) {
  constexpr int32_t MULTIPLES = 10;  // the minor ticks of a decade, 2 to 9 times its power
  const LogAxis& axis = layout.y_log;
  const ChartBox& plot = layout.plot;
  for (int32_t power = axis.low; power <= axis.high; ++power) {
    const double decade = std::pow(10.0, power);
    const double y = chart_y(&layout, decade);
    if (axis.label_step == 1 && power < axis.high) {
      for (int32_t multiple = 2; multiple < MULTIPLES; ++multiple) {
        const double minor = chart_y(&layout, decade * multiple);
        write_line(out, AXIS_LINE, plot.left - 3, minor, plot.left, minor);
      }
    }
    if (power % axis.label_step != 0) continue;
    if (power > axis.low && power < axis.high) {
      write_line(out, GRID_LINE, plot.left, y, plot.right, y);
    }
    write_line(out, AXIS_LINE, plot.left - 6, y, plot.left, y);
    char label[32];
    format_decade_count(power, label, sizeof label);
    std::fprintf(out, "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"end\">%s</text>\n",
                 plot.left - VALUE_LABEL_GAP, y + 4, label);
  }
}

// A tick, a label and (inside) a grid line at every step.
void write_linear_y_axis(FILE* out, const ChartLayout& layout) {
  const LinearAxis& axis = layout.y;
  const ChartBox& plot = layout.plot;
  const double scale = std::pow(10.0, axis.scale_exponent);
  for (int32_t k = 0; k <= axis.step_count; ++k) {
    const double value = axis.low + axis.step * k;
    const double y = chart_y(&layout, value);
    if (k > 0 && k < axis.step_count) {
      write_line(out, GRID_LINE, plot.left, y, plot.right, y);
    }
    write_line(out, AXIS_LINE, plot.left - 6, y, plot.left, y);
    const double shown = std::fabs(value) < axis.step / 2 ? 0 : value / scale;  // never "-0"
    std::fprintf(out, "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"end\">%.*f</text>\n",
                 plot.left - VALUE_LABEL_GAP, y + 4, axis.decimals, shown);
  }
}

// The value axis's title: the scale of its figures.
void value_title(const ChartLayout& layout, char* title, size_t capacity) {
  if (layout.scale == SCALE_LOG) {
    std::snprintf(title, capacity, "ZELTS (logarithmic scale)");
    return;
  }
  if (layout.scale == SCALE_NORMALISED) {
    std::snprintf(title, capacity, "ZELTS as a percent of each line's peak");
    return;
  }
  const char* word = thousands_word(layout.y.scale_exponent);
  if (word == nullptr) {
    std::snprintf(title, capacity, "ZELTS (\xC3\x97 10^%d)", layout.y.scale_exponent);
  } else {
    std::snprintf(title, capacity, "%s%sZELTS", word, *word != '\0' ? " " : "");
  }
}

// The chart's title and both axis titles; the value axis names its scale.
void write_titles(FILE* out, const ChartLayout& layout) {
  const ChartBox& plot = layout.plot;
  const bool memory = layout.across == AXIS_MEMORY;
  std::fprintf(out,
               "<text class=\"title\" font-size=\"16\" x=\"%.2f\" y=\"%.2f\" "
               "text-anchor=\"middle\">%s</text>\n",
               (plot.left + plot.right) / 2, layout.title_baseline,
               memory ? "VANT: ZELTS against memory" : "VANT: ZELTS against time per kernel call");
  std::fprintf(out, "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"middle\">%s</text>\n",
               (plot.left + plot.right) / 2, plot.bottom + AXIS_TITLE_DROP,
               memory ? "memory in bytes (base-2 logarithmic scale)"
                      : "seconds per kernel call (logarithmic scale)");
  char y_title[48];
  value_title(layout, y_title, sizeof y_title);
  const double middle = (plot.top + plot.bottom) / 2;
  std::fprintf(out,
               "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"middle\" "
               "transform=\"rotate(-90 %.2f %.2f)\">%s</text>\n",
               VALUE_TITLE_X, middle, VALUE_TITLE_X, middle, y_title);
}

// Each cache's dashed line, where it has one, and its name.
void write_cache_marks(FILE* out, const ChartLayout& layout) {
  for (const CacheMark& mark : layout.marks) {
    if (mark.edge == 0) {
      write_line(out, CACHE_LINE, mark.line_x, mark.line_top, mark.line_x, layout.plot.bottom);
    }
    std::fprintf(
        out, "<text class=\"cache-name\" fill=\"#444\" x=\"%.2f\" y=\"%.2f\" text-anchor=\"%s\">",
        mark.text_x, mark.baseline, mark.anchor_end ? "end" : "start");
    write_xml_text(out, mark.name.c_str());
    std::fputs("</text>\n", out);
  }
}

// A marker of shape index % 3 (circle, square, triangle) centred on x, y; with its stroke, none
// reaches MARKER_REACH from there (the triangle's mitred tip comes nearest, at 5.6).
void write_marker(FILE* out, int32_t index, double x, double y) {
  switch (index % 3) {
    case 0:
      std::fprintf(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"3.5\"/>\n", x, y);
      break;
    case 1:
      std::fprintf(out, "<rect x=\"%.2f\" y=\"%.2f\" width=\"7\" height=\"7\"/>\n", x - 3.5,
                   y - 3.5);
      break;
    default:
      std::fprintf(out, "<polygon points=\"%.2f,%.2f %.2f,%.2f %.2f,%.2f\"/>\n", x, y - 4.5, x - 4,
                   y + 3, x + 4, y + 3);
  }
}

// One file's points as a line and markers in its colour.
void write_series(FILE* out, const std::vector<ChartPoint>& points, int32_t index) {
  const char* colour = COLOURS[index % COLOUR_COUNT];
  std::fprintf(out, "<g fill=\"%s\" stroke=\"%s\">\n<polyline fill=\"none\" points=\"", colour,
               colour);
  for (size_t i = 0; i < points.size(); ++i) {
    std::fprintf(out, "%s%.2f,%.2f", i == 0 ? "" : " ", points[i].x, points[i].y);
  }
  std::fputs("\"/>\n", out);
  for (const ChartPoint& point : points) write_marker(out, index, point.x, point.y);
  std::fputs("</g>\n", out);
}

// One row per file below the plot: its colour and marker, label and rounded net figure; on the
// normalised scale its rounded peak too (what its 100 stands for), and on the logarithmic one
// how many of its points of 0 ZELTS were left out.
void write_legend(FILE* out, const ChartLayout& layout, const PlotFile* files, int32_t count) {
  const double left = layout.plot.left;
  for (int32_t i = 0; i < count; ++i) {
    const double y = layout.legend_top + layout.legend_row * i;
    const char* colour = COLOURS[i % COLOUR_COUNT];
    std::fprintf(out,
                 "<g fill=\"%s\" stroke=\"%s\">\n<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" "
                 "y2=\"%.2f\"/>\n",
                 colour, colour, left, y, left + 30, y);
    write_marker(out, i, left + 15, y);
    std::fputs("</g>\n", out);
    char net[48];
    format_rounded(files[i].summary.net_zelts, net, sizeof net);
    char figures[160];
    size_t used =
        static_cast<size_t>(std::snprintf(figures, sizeof figures, ": net %s ZELTS%s", net,
                                          files[i].summary.net_recomputed ? " (recomputed)" : ""));
    if (layout.scale == SCALE_NORMALISED) {
      char peak[48];
      format_rounded(files[i].summary.peak_rate, peak, sizeof peak);
      used += static_cast<size_t>(
          std::snprintf(figures + used, sizeof figures - used, ", peak %s", peak));
    }
    const int32_t left_out = layout.left_out[i];
    if (left_out > 0) {
      std::snprintf(figures + used, sizeof figures - used, ", %d point%s of 0 not shown", left_out,
                    left_out == 1 ? "" : "s");
    }
    // The label gives way to the figures: cut with an ellipsis to keep the row inside the chart.
    const double room = layout.width - LEGEND_RIGHT_MARGIN - (left + LEGEND_TEXT_INDENT) -
                        text_width(figures, CHART_FONT_SIZE);
    std::fprintf(out, "<text x=\"%.2f\" y=\"%.2f\">", left + LEGEND_TEXT_INDENT, y + 4);
    write_xml_text(out, text_cut_to_width(files[i].label, CHART_FONT_SIZE, room).c_str());
    write_xml_text(out, figures);
    std::fputs("</text>\n", out);
  }
}
// Where a rate of file falls up the value axis: itself, or a percent of the file's peak on the
// normalised scale; false where a logarithmic axis cannot show it.
bool value_y(const ChartLayout& layout, const PlotFile& file, double rate, double* y) {
  if (layout.scale == SCALE_LOG && rate <= 0) return false;
  double up = rate;
  if (layout.scale == SCALE_NORMALISED) {
    up = file.summary.peak_rate > 0 ? rate / file.summary.peak_rate * 100 : 0;
  }
  *y = chart_y(&layout, up);
  return true;
}

// Where a data line falls across the chart; false where the logarithmic axis cannot show it.
bool point_x(const ChartLayout& layout, const DataPoint& point, double* x) {
  const double across =
      layout.across == AXIS_MEMORY ? static_cast<double>(point.memory) : point.time;
  if (across <= 0) return false;
  *x = chart_x(&layout, across);
  return true;
}

// The band of a file's points' intervals: their upper ends in the order of the file, then
// their lower ends back, faint in its colour.
void write_band(FILE* out, const ChartLayout& layout, const PlotFile& file,
                const FileFigures& figures, int32_t index) {
  std::vector<ChartPoint> upper, lower;
  for (size_t p = 0; p < file.data.points.size(); ++p) {
    const MedianInterval& rate = figures.counts[p].rate;
    double x = 0, top = 0, bottom = 0;
    if (!rate.exists || !point_x(layout, file.data.points[p], &x) ||
        !value_y(layout, file, rate.upper, &top) || !value_y(layout, file, rate.lower, &bottom)) {
      continue;
    }
    upper.push_back({x, top});
    lower.push_back({x, bottom});
  }
  if (upper.empty()) return;
  std::fprintf(out, "<polygon class=\"interval\" fill=\"%s\" fill-opacity=\"0.2\" points=\"",
               COLOURS[index % COLOUR_COUNT]);
  for (const ChartPoint& point : upper) std::fprintf(out, "%.2f,%.2f ", point.x, point.y);
  for (size_t i = lower.size(); i-- > 0;) {
    std::fprintf(out, "%.2f,%.2f%s", lower[i].x, lower[i].y, i == 0 ? "" : " ");
  }
  std::fputs("\"/>\n", out);
}

// The first file's levels as grey bars at their rates across their sizes, each named above.
void write_level_spans(FILE* out, const ChartLayout& layout, const PlotFile& file,
                       const FileFigures& figures) {
  for (const LevelFigures& level : figures.levels) {
    double y = 0;
    if (!value_y(layout, file, level.rate, &y)) continue;
    const double left = chart_x(&layout, static_cast<double>(level.smallest));
    const double right = chart_x(&layout, static_cast<double>(level.largest));
    std::fprintf(out,
                 "<line class=\"level\" stroke=\"#888\" stroke-width=\"3\" "
                 "stroke-opacity=\"0.6\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\"/>\n",
                 left, y, right, y);
    std::fprintf(out,
                 "<text class=\"level-name\" fill=\"#444\" x=\"%.2f\" y=\"%.2f\" "
                 "text-anchor=\"middle\">",
                 (left + right) / 2, y - LEVEL_NAME_RISE);
    write_xml_text(out, level.name.c_str());
    std::fputs("</text>\n", out);
  }
}
}  // namespace

void write_svg_element(FILE* out, const PlotFile* files, int32_t count, ChartAxis axis,
                       ValueScale scale, const CacheList* caches, const FileFigures* figures) {
  const ChartLayout layout = lay_out_chart(files, count, axis, scale, caches);
  const ChartBox& plot = layout.plot;
  std::fprintf(out,
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
               "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"%.0f\">\n"
               "<rect width=\"%.0f\" height=\"%.0f\" fill=\"#fff\"/>\n",
               layout.width, layout.height, layout.width, layout.height, CHART_FONT_SIZE,
               layout.width, layout.height);
  write_titles(out, layout);
  write_x_axis(out, layout);
  if (layout.scale == SCALE_LOG) {
    write_log_y_axis(out, layout);
  } else {
    write_linear_y_axis(out, layout);
  }
  write_cache_marks(out, layout);
  std::fprintf(out,
               "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"none\" "
               "stroke=\"#000\"/>\n",
               plot.left, plot.top, plot.right - plot.left, plot.bottom - plot.top);
  for (int32_t i = 0; figures != nullptr && i < count; ++i) {
    if (figures[i].sweeps > 0) write_band(out, layout, files[i], figures[i], i);
  }
  if (figures != nullptr && count > 0 && axis == AXIS_MEMORY) {
    write_level_spans(out, layout, files[0], figures[0]);
  }
  for (int32_t i = 0; i < count; ++i) write_series(out, layout.series[i], i);
  write_legend(out, layout, files, count);
  std::fputs("</svg>\n", out);
}

void write_svg_chart(FILE* out, const PlotFile* files, int32_t count, ChartAxis axis,
                     ValueScale scale, const CacheList* caches, const FileFigures* figures) {
  std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", out);
  write_svg_element(out, files, count, axis, scale, caches, figures);
}
