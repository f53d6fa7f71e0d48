// The chart: ZELTS of every file against memory or time per call, written as SVG by hand.
#include "svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart_axes.h"
#include "text_out.h"
#include "units.h"

namespace {
constexpr int32_t WIDTH = 820;
constexpr double PLOT_LEFT = 90;
constexpr double PLOT_RIGHT = 790;
constexpr double PLOT_TOP = 50;
constexpr double PLOT_BOTTOM = 390;
constexpr double LEGEND_TOP = 450;
constexpr double LEGEND_ROW = 20;
constexpr const char* COLOURS[] = {"#1f5fa8", "#c8322d", "#2e8b3e", "#e07b10",
                                   "#7b4fa8", "#8a5a2b", "#c2418f", "#158f9a"};
constexpr int32_t COLOUR_COUNT = sizeof COLOURS / sizeof COLOURS[0];

// The two scales of the plot area, and which figure of a point goes across.
struct Frame {
  ChartAxis across;
  LogAxis x;
  LinearAxis y;
};

// The figure of point that goes across: its memory or its time per call.
double point_across(ChartAxis across, const DataPoint& point) {
  return across == AXIS_MEMORY ? static_cast<double>(point.memory) : point.time;
}

// Whether the chart can show point: a logarithmic axis has no place for 0, and rates near the
// largest double would overflow the value axis's arithmetic (no machine comes close).
bool visible(ChartAxis across, const DataPoint& point) {
  return point_across(across, point) > 0 && std::fabs(point.rate) < 1e300;
}

// Where value and rate fall in the plot area, in SVG units.
double x_of(const Frame& frame, double value) {
  return PLOT_LEFT + (PLOT_RIGHT - PLOT_LEFT) * log_axis_fraction(&frame.x, value);
}

double y_of(const Frame& frame, double rate) {
  return PLOT_BOTTOM - (PLOT_BOTTOM - PLOT_TOP) * linear_axis_fraction(&frame.y, rate);
}

// Fits both axes to every point that can be shown and, on the memory axis, every cache.
Frame frame_for(const PlotFile* files, int32_t count, ChartAxis across, const CacheList* caches) {
  double shortest = INFINITY;  // time per call
  double longest = 0;
  int64_t fewest_bytes = INT64_MAX;  // kept whole: a double would round the largest up to 2^63
  int64_t most_bytes = 0;
  double low_rate = INFINITY;
  double high_rate = -INFINITY;
  for (int32_t i = 0; i < count; ++i) {
    for (const DataPoint& point : files[i].data.points) {
      if (!visible(across, point)) continue;
      shortest = std::fmin(shortest, point.time);
      longest = std::fmax(longest, point.time);
      fewest_bytes = std::min(fewest_bytes, point.memory);
      most_bytes = std::max(most_bytes, point.memory);
      low_rate = std::fmin(low_rate, point.rate);
      high_rate = std::fmax(high_rate, point.rate);
    }
  }
  for (int32_t c = 0; c < caches->count; ++c) {
    fewest_bytes = std::min(fewest_bytes, caches->markers[c].bytes);
    most_bytes = std::max(most_bytes, caches->markers[c].bytes);
  }
  if (most_bytes == 0) fewest_bytes = most_bytes = 1;  // nothing to show: any range will do
  if (!(longest > 0)) shortest = longest = 1;
  if (!(high_rate >= low_rate)) low_rate = high_rate = 0;
  const LogAxis x = across == AXIS_MEMORY ? memory_axis(fewest_bytes, most_bytes)
                                          : decade_axis(shortest, longest);
  return {across, x, value_axis(low_rate, high_rate)};
}

// Ticks at every power, labels and grid lines at the labelled ones.
void write_x_axis(FILE* out, const Frame& frame) {
  for (int32_t power = frame.x.low; power <= frame.x.high; ++power) {
    const double value = std::pow(frame.x.base, power);
    const double x = x_of(frame, value);
    const bool labelled = power % frame.x.label_step == 0;
    if (labelled && power > frame.x.low && power < frame.x.high) {
      std::fprintf(out, "<line class=\"grid\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\"/>\n",
                   x, PLOT_TOP, x, PLOT_BOTTOM);
    }
    std::fprintf(out, "<line class=\"axis\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\"/>\n", x,
                 PLOT_BOTTOM, x, PLOT_BOTTOM + (labelled ? 6 : 3));
    if (!labelled) continue;
    char label[32];
    if (frame.across == AXIS_MEMORY) {
      format_power_of_two_bytes(power, label, sizeof label);  // 2^63 exceeds int64
    } else {
      format_decade_seconds(power, label, sizeof label);
    }
    std::fprintf(out, "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"middle\">", x, PLOT_BOTTOM + 20);
    write_xml_text(out, label);
    std::fputs("</text>\n", out);
  }
}

// A tick, a label and (inside) a grid line at every step.
void write_y_axis(FILE* out, const Frame& frame) {
  const LinearAxis& axis = frame.y;
  const double scale = std::pow(10.0, axis.scale_exponent);
  for (int32_t k = 0; k <= axis.step_count; ++k) {
    const double value = axis.low + axis.step * k;
    const double y = y_of(frame, value);
    if (k > 0 && k < axis.step_count) {
      std::fprintf(out, "<line class=\"grid\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\"/>\n",
                   PLOT_LEFT, y, PLOT_RIGHT, y);
    }
    std::fprintf(out, "<line class=\"axis\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\"/>\n",
                 PLOT_LEFT - 6, y, PLOT_LEFT, y);
    const double shown = std::fabs(value) < axis.step / 2 ? 0 : value / scale;  // never "-0"
    std::fprintf(out, "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"end\">%.*f</text>\n",
                 PLOT_LEFT - 9, y + 4, axis.decimals, shown);
  }
}

// The chart's title and both axis titles; the value axis names its scale.
void write_titles(FILE* out, const Frame& frame) {
  static constexpr const char* SCALE_WORDS[] = {"ZELTS", "thousand ZELTS", "million ZELTS",
                                                "billion ZELTS"};
  std::fprintf(out, "<text class=\"title\" x=\"%.2f\" y=\"28\" text-anchor=\"middle\">%s</text>\n",
               (PLOT_LEFT + PLOT_RIGHT) / 2,
               frame.across == AXIS_MEMORY ? "VANT: ZELTS against memory"
                                           : "VANT: ZELTS against time per kernel call");
  std::fprintf(out, "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"middle\">%s</text>\n",
               (PLOT_LEFT + PLOT_RIGHT) / 2, PLOT_BOTTOM + 42,
               frame.across == AXIS_MEMORY ? "memory in bytes (base-2 logarithmic scale)"
                                           : "seconds per kernel call (logarithmic scale)");
  const int32_t scale_step = frame.y.scale_exponent / 3;
  char y_title[48];
  if (scale_step < 4) {
    std::snprintf(y_title, sizeof y_title, "%s", SCALE_WORDS[scale_step]);
  } else {
    std::snprintf(y_title, sizeof y_title, "ZELTS (\xC3\x97 10^%d)", frame.y.scale_exponent);
  }
  const double middle = (PLOT_TOP + PLOT_BOTTOM) / 2;
  std::fprintf(out,
               "<text x=\"22\" y=\"%.2f\" text-anchor=\"middle\" "
               "transform=\"rotate(-90 22 %.2f)\">%s</text>\n",
               middle, middle, y_title);
}

// A dashed vertical line per cache, named with its size.
void write_cache_markers(FILE* out, const Frame& frame, const CacheList* caches) {
  for (int32_t c = 0; c < caches->count; ++c) {
    const CacheMarker& marker = caches->markers[c];
    const double x = x_of(frame, static_cast<double>(marker.bytes));
    std::fprintf(out, "<line class=\"cache\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\"/>\n",
                 x, PLOT_TOP, x, PLOT_BOTTOM);
    char size[32];
    format_bytes(marker.bytes, size, sizeof size);
    const bool right_half = x > (PLOT_LEFT + PLOT_RIGHT) / 2;  // the name goes towards the middle
    std::fprintf(out, "<text class=\"cache-name\" x=\"%.2f\" y=\"%.2f\" text-anchor=\"%s\">",
                 right_half ? x - 4 : x + 4, PLOT_TOP + 14 + 14 * (c % 3),  // staggered
                 right_half ? "end" : "start");
    char sharing[32];
    write_xml_text(out, marker.name);
    std::fputc(' ', out);
    write_xml_text(out, size);
    write_xml_text(out, sharing_text(marker, sharing, sizeof sharing));
    std::fputs("</text>\n", out);
  }
}

// A marker of shape index % 3 (circle, square, triangle) centred on x, y.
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
void write_series(FILE* out, const Frame& frame, const PlotFile& file, int32_t index) {
  const char* colour = COLOURS[index % COLOUR_COUNT];
  std::fprintf(out, "<g fill=\"%s\" stroke=\"%s\">\n<polyline fill=\"none\" points=\"", colour,
               colour);
  bool first = true;
  for (const DataPoint& point : file.data.points) {
    if (!visible(frame.across, point)) continue;
    std::fprintf(out, "%s%.2f,%.2f", first ? "" : " ",
                 x_of(frame, point_across(frame.across, point)), y_of(frame, point.rate));
    first = false;
  }
  std::fputs("\"/>\n", out);
  for (const DataPoint& point : file.data.points) {
    if (!visible(frame.across, point)) continue;
    write_marker(out, index, x_of(frame, point_across(frame.across, point)),
                 y_of(frame, point.rate));
  }
  std::fputs("</g>\n", out);
}

// One row per file below the plot: its colour and marker, label and net figure.
void write_legend(FILE* out, const PlotFile* files, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const double y = LEGEND_TOP + LEGEND_ROW * i;
    const char* colour = COLOURS[i % COLOUR_COUNT];
    std::fprintf(out,
                 "<g fill=\"%s\" stroke=\"%s\">\n<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" "
                 "y2=\"%.2f\"/>\n",
                 colour, colour, PLOT_LEFT, y, PLOT_LEFT + 30, y);
    write_marker(out, i, PLOT_LEFT + 15, y);
    std::fputs("</g>\n", out);
    std::fprintf(out, "<text x=\"%.2f\" y=\"%.2f\">", PLOT_LEFT + 40, y + 4);
    write_xml_text(out, files[i].label.c_str());
    std::fprintf(out, ": net %.6f ZELTS%s</text>\n", files[i].summary.net_zelts,
                 files[i].summary.net_recomputed ? " (recomputed)" : "");
  }
}
}  // namespace

void write_svg_chart(FILE* out, const PlotFile* files, int32_t count, ChartAxis axis,
                     const CacheList* caches) {
  const Frame frame = frame_for(files, count, axis, caches);
  const int32_t height = static_cast<int32_t>(LEGEND_TOP + LEGEND_ROW * count);
  std::fprintf(out,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
               "viewBox=\"0 0 %d %d\" font-family=\"sans-serif\" font-size=\"12\">\n"
               "<style>.grid{stroke:#e4e4e4}.axis{stroke:#000}.title{font-size:16px}"
               ".cache{stroke:#666;stroke-dasharray:6 4}.cache-name{fill:#444}</style>\n"
               "<rect width=\"%d\" height=\"%d\" fill=\"#fff\"/>\n",
               WIDTH, height, WIDTH, height, WIDTH, height);
  write_titles(out, frame);
  write_x_axis(out, frame);
  write_y_axis(out, frame);
  if (axis == AXIS_MEMORY) write_cache_markers(out, frame, caches);
  std::fprintf(out,
               "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"none\" "
               "stroke=\"#000\"/>\n",
               PLOT_LEFT, PLOT_TOP, PLOT_RIGHT - PLOT_LEFT, PLOT_BOTTOM - PLOT_TOP);
  for (int32_t i = 0; i < count; ++i) write_series(out, frame, files[i], i);
  write_legend(out, files, count);
  std::fputs("</svg>\n", out);
}
