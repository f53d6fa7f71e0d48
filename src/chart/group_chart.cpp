// The net figures of a group of runs as a histogram with one run marked, written as SVG by hand.
#include "group_chart.h"

#include <algorithm>
#include <cmath>

#include "chart_axes.h"
#include "text_out.h"
#include "units.h"

namespace {
// The frame runs from 52 to 676 across and from 30 to 140 down, y growing downwards. That leaves
// 110 units for the fullest bar, with the marked run's name above and the tick labels and axis
// title below.
constexpr double WIDTH = 720;
constexpr double HEIGHT = 190;
constexpr double PLOT_LEFT = 52;  // half a tick label ("1.50 billion") and more either side
constexpr double PLOT_RIGHT = WIDTH - 44;
constexpr double PLOT_TOP = 30;
constexpr double PLOT_BOTTOM = 140;
constexpr double TICK_LABEL_DROP = 18;  // from the plot area's bottom to the axis's labels
constexpr double AXIS_TITLE_DROP = 40;  // and to the axis's title
constexpr int32_t BIN_COUNT = 36;       // bars about 18 units wide: a run's bar stays visible
constexpr double WIDE_ENOUGH = 10;      // largest over smallest from which decades read better
constexpr double LEAST_SPREAD = 0.2;    // of the middle: ticks then differ at three figures
constexpr const char* BAR_FILL = "#9db4d3";
constexpr const char* MARK_COLOUR = "#c8322d";

// The ticks' text: whole decades in words ("10 million"), other figures rounded.
void tick_label(const GroupAxis& axis, double value, char* text, size_t capacity) {
  const int32_t power = static_cast<int32_t>(std::lround(std::log10(value)));
  // The word stands for the multiple of three at or below the power. For 10^7 the power is 7,
  // thousands_word is asked for 6 and pow(10, 1) puts 10 before the word. A negative power gets no
  // word and goes to format_rounded.
  const char* word = power >= 0 ? thousands_word(power - power % 3) : nullptr;
  if (axis.logarithmic && word != nullptr) {
    std::snprintf(text, capacity, "%.0f%s%s", std::pow(10.0, power % 3), *word ? " " : "", word);
  } else {
    format_rounded(value, text, capacity);
  }
}

// Fraction 0 lands on 52, 0.5 on 364 and 1 on 676. Ticks and the marked line both come through
// here, so they agree.
double chart_x(const GroupAxis& axis, double value) {
  return PLOT_LEFT + (PLOT_RIGHT - PLOT_LEFT) * group_axis_fraction(&axis, value);
}

void write_axis(FILE* out, const GroupAxis& axis) {
  for (const double tick : axis.ticks) {
    const double x = chart_x(axis, tick);
    // The grey line crosses the plot area as a grid line; the black one is the tick itself, 6
    // units below the frame.
    std::fprintf(out,
                 "<line stroke=\"#e4e4e4\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\"/>\n"
                 "<line stroke=\"#000\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\"/>\n",
                 x, PLOT_TOP, x, PLOT_BOTTOM, x, PLOT_BOTTOM, x, PLOT_BOTTOM + 6);
    char label[48];
    tick_label(axis, tick, label, sizeof label);
    std::fprintf(out, "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"middle\">%s</text>\n", x,
                 PLOT_BOTTOM + TICK_LABEL_DROP, label);
  }
  std::fprintf(out, "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"middle\">net ZELTS%s</text>\n",
               (PLOT_LEFT + PLOT_RIGHT) / 2, PLOT_BOTTOM + AXIS_TITLE_DROP,
               axis.logarithmic ? " (logarithmic scale)" : "");
}

// The bars, each as high as its bin's share of the fullest bin, and the count axis beside them.
void write_bars(FILE* out, const GroupAxis& axis, const std::vector<double>& nets) {
  int32_t bins[BIN_COUNT] = {};
  for (const double net : nets) {
    // Truncation puts fraction 0.5 into bin 18. A figure at the axis's high end gives 36, one past
    // the last bin, so the clamp counts it in bin 35.
    const auto bin = static_cast<int32_t>(group_axis_fraction(&axis, net) * BIN_COUNT);
    ++bins[std::clamp(bin, 0, BIN_COUNT - 1)];
  }
  // At least one figure was counted, so fullest is 1 or more and can divide the heights.
  const int32_t fullest = *std::max_element(bins, bins + BIN_COUNT);
  const double bin_width = (PLOT_RIGHT - PLOT_LEFT) / BIN_COUNT;
  std::fprintf(out, "<g fill=\"%s\">\n", BAR_FILL);
  for (int32_t i = 0; i < BIN_COUNT; ++i) {
    // An empty bin gets no rect at all rather than one of zero height.
    if (bins[i] == 0) continue;
    const double height = (PLOT_BOTTOM - PLOT_TOP) * bins[i] / fullest;
    // Bins are about 17.33 units apart; moving each bar in by 1 and narrowing it by 2 leaves a gap
    // between neighbours. SVG rectangles grow downwards, so the top is the bottom less the height.
    std::fprintf(out, "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\"/>\n",
                 PLOT_LEFT + bin_width * i + 1, PLOT_BOTTOM - height, bin_width - 2, height);
  }
  std::fputs("</g>\n", out);
  std::fprintf(out,
               "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"end\">%d</text>\n"
               "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"end\">0</text>\n"
               "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"middle\" transform=\"rotate(-90 %.2f "
               "%.2f)\">runs</text>\n",
               PLOT_LEFT - 6, PLOT_TOP + 10, fullest, PLOT_LEFT - 6, PLOT_BOTTOM, PLOT_LEFT - 26,
               (PLOT_TOP + PLOT_BOTTOM) / 2, PLOT_LEFT - 26, (PLOT_TOP + PLOT_BOTTOM) / 2);
}

// The marked run's line, and its name above the plot area, kept inside the chart's width.
void write_marked(FILE* out, const GroupAxis& axis, double marked) {
  const double x = chart_x(axis, marked);
  // Only the name is held back from the edges, the line stays at its true place: a line at 60 has
  // its name centred on 82.
  const double text_x = std::clamp(x, PLOT_LEFT + 30, PLOT_RIGHT - 30);
  std::fprintf(out,
               "<g stroke=\"%s\" stroke-width=\"2\"><line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" "
               "y2=\"%.2f\"/></g>\n<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"middle\" "
               "fill=\"%s\">this run</text>\n",
               MARK_COLOUR, x, PLOT_TOP - 4, x, PLOT_BOTTOM, text_x, PLOT_TOP - 9, MARK_COLOUR);
}

// The chart in words, for those who cannot see it.
void write_description(FILE* out, std::vector<double> nets, bool marking, double marked) {
  // nets came by value, so sorting leaves the caller's vector in its order. It must not be empty,
  // as front, back and the median all read from it.
  std::sort(nets.begin(), nets.end());
  const size_t count = nets.size();
  // An even count takes the mean of the two middle figures: 1, 2, 4 and 9 give 3.
  const double median =
      count % 2 == 1 ? nets[count / 2] : (nets[count / 2 - 1] + nets[count / 2]) / 2;
  char low[48], high[48], middle[48], run[48];
  format_rounded(nets.front(), low, sizeof low);
  format_rounded(nets.back(), high, sizeof high);
  format_rounded(median, middle, sizeof middle);
  format_rounded(marked, run, sizeof run);
  std::fprintf(out, "<desc>%zu %s net ZELTS from %s to %s, median %s%s%s.</desc>\n", count,
               count == 1 ? "run's" : "runs'", low, high, middle, marking ? "; this run " : "",
               marking ? run : "");
}
}  // namespace

GroupAxis group_axis(double smallest, double largest) {
  GroupAxis axis{};
  // Exactly ten times already takes decades. With both figures above 0 the product needs no
  // division.
  if (largest >= smallest * WIDE_ENOUGH) {
    const LogAxis decades = decade_axis(smallest, largest);
    axis.logarithmic = true;
    axis.low = std::pow(10.0, decades.low);
    axis.high = std::pow(10.0, decades.high);
    // Ticks go up by label_step powers, so a long axis may label only some of its decades.
    for (int32_t power = decades.low; power <= decades.high; power += decades.label_step) {
      axis.ticks.push_back(std::pow(10.0, power));
    }
    return axis;
  }
  const double middle = (smallest + largest) / 2;
  // Figures of 100 and 102 have the middle 101 and a spread of 20.2, so the axis must cover 90.9
  // to 111.1. Equal figures also get a range wider than zero, which group_axis_fraction needs for
  // its division.
  const double spread = std::fmax(largest - smallest, middle * LEAST_SPREAD);
  const LinearAxis steps = span_axis(middle - spread / 2, middle + spread / 2);
  axis.logarithmic = false;
  axis.low = steps.low;
  axis.high = steps.low + steps.step * steps.step_count;
  // Multiplying by k instead of adding step repeatedly keeps rounding errors from building up, and
  // makes the last tick the same sum as high.
  for (int32_t k = 0; k <= steps.step_count; ++k) axis.ticks.push_back(steps.low + steps.step * k);
  return axis;
}

double group_axis_fraction(const GroupAxis* axis, double value) {
  if (axis->logarithmic) {
    // On an axis from 10^6 to 10^8, 10^7 falls at 0.5. The value must be above 0 here; one outside
    // the axis gives a result below 0 or above 1.
    return std::log10(value / axis->low) / std::log10(axis->high / axis->low);
  }
  return (value - axis->low) / (axis->high - axis->low);
}

void write_group_chart(FILE* out, const std::vector<double>& nets, double marked,
                       const std::string& title) {
  std::vector<double> shown;
  for (const double net : nets) {
    // A logarithm needs figures above 0 and the bin index a finite one, so the rest are dropped
    // before the axis is chosen.
    if (std::isfinite(net) && net > 0) shown.push_back(net);
  }
  if (shown.empty()) return;
  // A marked figure of 0, NaN or infinity leaves out the line and its mention in the description;
  // the bars are still drawn.
  const bool marking = std::isfinite(marked) && marked > 0;
  const auto [smallest, largest] = std::minmax_element(shown.begin(), shown.end());
  // The marked figure need not be among nets, so it widens the axis where necessary and its line
  // stays within the frame. It is not counted in the bars.
  const GroupAxis axis = group_axis(marking ? std::fmin(*smallest, marked) : *smallest,
                                    marking ? std::fmax(*largest, marked) : *largest);
  std::fprintf(out,
               "<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"%.0f\" "
               "height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" "
               "font-size=\"12\">\n<title>",
               WIDTH, HEIGHT, WIDTH, HEIGHT);
  write_xml_text(out, title.c_str());
  std::fputs("</title>\n", out);
  write_description(out, shown, marking, marked);
  // SVG paints in document order: the background first, then grid lines, bars over them, the
  // frame, and the marked line on top.
  std::fprintf(out, "<rect width=\"%.0f\" height=\"%.0f\" fill=\"#fff\"/>\n", WIDTH, HEIGHT);
  write_axis(out, axis);
  write_bars(out, axis, shown);
  std::fprintf(out,
               "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"none\" "
               "stroke=\"#000\"/>\n",
               PLOT_LEFT, PLOT_TOP, PLOT_RIGHT - PLOT_LEFT, PLOT_BOTTOM - PLOT_TOP);
  if (marking) write_marked(out, axis, marked);
  std::fputs("</svg>\n", out);
}
