// The chart of a machine's runs over time, drawn into the page.
#include "history_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "chart_axes.h"
#include "html_out.h"
#include "runs_table.h"
#include "units.h"

namespace {
// Draws a machine's runs as an SVG chart of net figure against time received, written straight
// into the page. history_chart sorts the runs into series by the kernels they ran at once, finds
// the extremes, settles both axes and then writes grid, frame, series and legend. Ticks and points
// share the lambdas x_of and y_of, so they cannot drift apart. SVG paints in document order, so
// what is appended later lies on top: the grid comes first and the points last.
constexpr double WIDTH = 760;
constexpr double PLOT_LEFT = 78;  // room for the value labels and the value axis's title
constexpr double PLOT_RIGHT = WIDTH - 24;
constexpr double PLOT_TOP = 40;
constexpr double PLOT_HEIGHT = 220;
constexpr double LEGEND_DROP = 66;  // from the plot's bottom to the legend's first row
constexpr double LEGEND_ROW = 20;
constexpr double FONT_SIZE = 12;
constexpr int32_t MOST_TICKS = 7;  // date labels ~70 units wide each keep clear of one another
constexpr int64_t HOUR = 3600;
constexpr int64_t DAY = 24 * HOUR;
// A run alone, or runs a moment apart, are shown on an hour's span around them.
constexpr int64_t LEAST_SPAN = HOUR;
// Steps of the time axis in seconds, up to a week; longer spans step by whole months.
constexpr int64_t SECOND_STEPS[] = {10 * 60,   30 * 60, HOUR,    3 * HOUR, 6 * HOUR,
                                    12 * HOUR, DAY,     2 * DAY, 7 * DAY};
constexpr int32_t MONTH_STEPS[] = {1, 2, 3, 6, 12, 24, 60, 120, 240, 600};
constexpr const char* COLOURS[] = {"#1f5fa8", "#c8322d", "#2e8b3e", "#e07b10",
                                   "#7b4fa8", "#8a5a2b", "#c2418f", "#158f9a"};
constexpr size_t COLOUR_COUNT = sizeof COLOURS / sizeof COLOURS[0];
constexpr const char* GRID_LOOK = "stroke=\"#e4e4e4\"";
constexpr const char* AXIS_LOOK = "stroke=\"#000\"";

// The ticks of the time axis from low to high, and whether their labels need the hour.
struct TimeTicks {
  std::vector<int64_t> at;
  bool hours;
};

// The first second of month months after January 1970, UTC.
int64_t month_start(int64_t month) {
  // tm_year counts from 1900, so 70 is 1970. Month 14 becomes year 71 and tm_mon 2, which is March
  // 1971; timegm reads the parts as UTC, whatever the local zone.
  std::tm parts{};
  parts.tm_year = static_cast<int>(70 + month / 12);
  parts.tm_mon = static_cast<int>(month % 12);
  parts.tm_mday = 1;
  return static_cast<int64_t>(timegm(&parts));
}

// The months since January 1970 of seconds, UTC.
int64_t month_of(int64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  // The inverse of month_start: any second of March 1971 gives 1 × 12 + 2 = 14.
  return (parts.tm_year - 70) * 12LL + parts.tm_mon;
}

// Takes the finest step that keeps the labels apart, trying fixed steps in seconds first and
// calendar months after them, as months differ in length.
TimeTicks time_ticks(int64_t low, int64_t high) {
  TimeTicks ticks{{}, false};
  for (const int64_t step : SECOND_STEPS) {
    // A quotient of at most 6 means at most 7 ticks. The narrowest span history_chart asks for,
    // 3960 seconds, gives 6 with the ten-minute step and so takes it.
    if ((high - low) / step >= MOST_TICKS) continue;
    // Rounds low up to a multiple of the step. Counting from 1970 puts day ticks on midnight UTC
    // and weekly ones on Thursdays.
    for (int64_t at = (low + step - 1) / step * step; at <= high; at += step)
      ticks.at.push_back(at);
    ticks.hours = step < DAY;
    return ticks;
  }
  for (const int32_t step : MONTH_STEPS) {
    // Reached from a span of 49 days on. Twelve months apart is too many for steps of 1, but 12 /
    // 2 = 6 fits, so every other month gets a tick.
    if ((month_of(high) - month_of(low)) / step >= MOST_TICKS) continue;
    for (int64_t month = (month_of(low) + step - 1) / step * step; month_start(month) <= high;
         month += step) {
      // With a step of one month the first candidate is the month low itself falls in, which may
      // have begun before the axis does.
      if (month_start(month) >= low) ticks.at.push_back(month_start(month));
    }
    return ticks;
  }
  // A span of 4200 months or more fits no step and leaves the axis without ticks.
  return ticks;
}

// Appends seconds as the axis labels it: "2026-12-14", or "12-14 09:00" when hours matter.
void time_label(std::string* out, int64_t seconds, bool hours) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, hours ? "%m-%d %H:%M" : "%Y-%m-%d", &parts);
  *out += text;
}

void line(std::string* out, const char* look, double x1, double y1, double x2, double y2) {
  char text[160];
  std::snprintf(text, sizeof text, "<line %s x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\"/>\n",
                look, x1, y1, x2, y2);
  *out += text;
}

// html goes in as it stands, so a caller with free text has to escape it first, as the legend
// does.
void text_at(std::string* out, double x, double y, const char* anchor, const std::string& html) {
  char start[96];
  std::snprintf(start, sizeof start, "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"%s\">", x, y,
                anchor);
  *out += start + html + "</text>\n";
}

// One series: the runs that ran the same kernels at once, in time order.
struct Series {
  std::string kernels;
  // Points into the caller's vector, which must stay unchanged while the chart is drawn.
  std::vector<const RunSummary*> runs;
};
}  // namespace

void history_chart(std::string* out, const PageFrame& frame, const std::vector<RunSummary>& runs) {
  std::vector<Series> series;
  int64_t earliest = INT64_MAX, latest = INT64_MIN;
  double largest = 0;
  for (const RunSummary& run : runs) {
    // An infinite or NaN figure has no place on the axis and would spoil the largest value, so
    // such a run is left out of the chart and of the legend's count.
    if (!std::isfinite(run.net_zelts)) continue;
    std::string kernels;
    kernels_cell(&kernels, run);
    // The written text of the kernels is the key. Series keep the order in which they first
    // appear, which settles their colour and legend row.
    auto found = std::find_if(series.begin(), series.end(),
                              [&kernels](const Series& s) { return s.kernels == kernels; });
    if (found == series.end()) found = series.insert(series.end(), Series{kernels, {}});
    found->runs.push_back(&run);
    earliest = std::min(earliest, run.received);
    latest = std::max(latest, run.received);
    largest = std::max(largest, run.net_zelts);
  }
  // Returns before anything is appended, and before the extremes are used, which still hold their
  // starting values here.
  if (series.empty()) return;
  for (Series& s : series) {
    // The polyline joins the runs in this order, so it must follow time; runs received in the same
    // second keep the order given.
    std::stable_sort(s.runs.begin(), s.runs.end(), [](const RunSummary* a, const RunSummary* b) {
      return a->received < b->received;
    });
  }
  // The span, widened to LEAST_SPAN about its middle, then by a twentieth at each end so no
  // point sits on the frame.
  int64_t low = earliest, high = latest;
  // A single run at time T gets T − 1800 to T + 1800, and the margin then adds 180 seconds at each
  // end. This also keeps x_of from dividing by zero.
  if (high - low < LEAST_SPAN) {
    low = (earliest + latest) / 2 - LEAST_SPAN / 2;
    high = low + LEAST_SPAN;
  }
  const int64_t margin = (high - low) / 20;
  low -= margin;
  high += margin;
  const LinearAxis values = value_axis(0, largest);
  const double bottom = PLOT_TOP + PLOT_HEIGHT;
  // One legend row per series: a single series gives 260 + 66 + 20 = 346.
  const double height = bottom + LEGEND_DROP + LEGEND_ROW * static_cast<double>(series.size());
  const auto x_of = [&](int64_t at) {
    return PLOT_LEFT + (PLOT_RIGHT - PLOT_LEFT) * static_cast<double>(at - low) /
                           static_cast<double>(high - low);
  };
  const auto y_of = [&](double value) {
    // SVG's y grows downwards, so larger values are subtracted from the bottom.
    return bottom - PLOT_HEIGHT * linear_axis_fraction(&values, value);
  };

  char head[320];
  std::snprintf(head, sizeof head,
                "<figure class=\"chart history\">\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                "width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\" "
                "font-family=\"sans-serif\" font-size=\"%.0f\" role=\"img\" aria-label=\"Net "
                "ZELTS of each run against the time it was received\">\n",
                WIDTH, height, WIDTH, height, FONT_SIZE);
  *out += head;
  std::snprintf(head, sizeof head, "<rect width=\"%.0f\" height=\"%.0f\" fill=\"#fff\"/>\n", WIDTH,
                height);
  *out += head;
  const double middle = (PLOT_LEFT + PLOT_RIGHT) / 2;
  std::snprintf(head, sizeof head,
                "<text font-size=\"16\" x=\"%.2f\" y=\"24\" text-anchor=\"middle\">Net ZELTS "
                "of each run over time</text>\n",
                middle);
  *out += head;

  const TimeTicks ticks = time_ticks(low, high);
  for (const int64_t at : ticks.at) {
    const double x = x_of(at);
    line(out, GRID_LOOK, x, PLOT_TOP, x, bottom);
    line(out, AXIS_LOOK, x, bottom, x, bottom + 6);
    std::string label;
    time_label(&label, at, ticks.hours);
    text_at(out, x, bottom + 20, "middle", label);
  }
  text_at(out, middle, bottom + 42, "middle", "received (UTC)");

  // Labels are divided by this power of ten to stay short, and the axis title below states the
  // power.
  const double scale = std::pow(10.0, values.scale_exponent);
  for (int32_t k = 0; k <= values.step_count; ++k) {
    const double value = values.low + values.step * k;
    const double y = y_of(value);
    // The first and last steps get no grid line, as the plot's frame runs there.
    if (k > 0 && k < values.step_count) line(out, GRID_LOOK, PLOT_LEFT, y, PLOT_RIGHT, y);
    line(out, AXIS_LOOK, PLOT_LEFT - 6, y, PLOT_LEFT, y);
    char label[48];
    std::snprintf(label, sizeof label, "%.*f", values.decimals, value / scale);
    text_at(out, PLOT_LEFT - 9, y + 4, "end", label);
  }
  const char* word = thousands_word(values.scale_exponent);
  std::string value_title = "net ZELTS";
  // A null word means the power has no name and is written out as "× 10^k"; an empty one leaves
  // the title plain; any other goes in front of it.
  if (word == nullptr) {
    value_title += " (\xC3\x97 10^" + std::to_string(values.scale_exponent) + ")";
  } else if (*word != '\0') {
    value_title = word + (" " + value_title);
  }
  const double value_middle = PLOT_TOP + PLOT_HEIGHT / 2;
  char rotated[160];
  std::snprintf(rotated, sizeof rotated,
                "<text x=\"18\" y=\"%.2f\" text-anchor=\"middle\" transform=\"rotate(-90 18 "
                "%.2f)\">",
                value_middle, value_middle);
  *out += rotated + value_title + "</text>\n";
  std::snprintf(head, sizeof head,
                "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"none\" "
                "stroke=\"#000\"/>\n",
                PLOT_LEFT, PLOT_TOP, PLOT_RIGHT - PLOT_LEFT, PLOT_HEIGHT);
  *out += head;

  for (size_t i = 0; i < series.size(); ++i) {
    // Eight colours go round, so a ninth series takes the first one again.
    const char* colour = COLOURS[i % COLOUR_COUNT];
    *out += "<g class=\"series\" fill=\"" + std::string(colour) + "\" stroke=\"" + colour +
            "\">\n<polyline fill=\"none\" points=\"";
    char point[64];
    for (size_t j = 0; j < series[i].runs.size(); ++j) {
      const RunSummary& run = *series[i].runs[j];
      std::snprintf(point, sizeof point, "%s%.2f,%.2f", j == 0 ? "" : " ", x_of(run.received),
                    y_of(run.net_zelts));
      *out += point;
    }
    *out += "\"/>\n";
    // A second pass, so that the dots lie over the line. They also make a series of one run
    // visible, whose polyline has a single point and no length.
    for (const RunSummary* run : series[i].runs) {
      *out += "<a href=\"";
      run_address(out, frame, run->id);
      *out += "\"><title>run " + std::to_string(run->id) + ", received ";
      utc_time(out, run->received);
      *out += " UTC: net ";
      grouped_number(out, run->net_zelts);
      *out += " ZELTS</title>";
      std::snprintf(point, sizeof point, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"4\"/>",
                    x_of(run->received), y_of(run->net_zelts));
      *out += point;
      *out += "</a>\n";
    }
    *out += "</g>\n";
    const double y = bottom + LEGEND_DROP + LEGEND_ROW * static_cast<double>(i);
    // y is the baseline of the legend's text; 4 units higher the dot sits level with the letters.
    std::snprintf(point, sizeof point, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"4\" fill=\"",
                  PLOT_LEFT + 6, y - 4);
    *out += point + std::string(colour) + "\"/>\n";
    std::string legend;
    html_text(&legend, series[i].kernels);
    legend += " at once (" + std::to_string(series[i].runs.size()) +
              (series[i].runs.size() == 1 ? " run)" : " runs)");
    text_at(out, PLOT_LEFT + 18, y, "start", legend);
  }
  *out += "</svg>\n</figure>\n";
}
