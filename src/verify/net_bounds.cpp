// The net figure and its bounds from the printed data lines.
//
// The program folds its exact samples: net = r[L] + sum of r[i] x (1 - t[i] / t[i+1]), where the
// times never fall as the count grows, so each ratio t[i] / t[i+1] lies in [0, 1]. A data line
// prints t to 10 decimals (off by at most TIME_DIGITS) and r as a whole number (off by at most
// RATE_DIGITS), so each true ratio lies in [(t[i] - e) / (t[i+1] + e), (t[i] + e) / (t[i+1] - e)]
// within [0, 1], each true rate within r +- 0.5 (never below 0), and each term, a product
// rising in r and falling in the ratio, between its values at two corners of that box. The
// trailer prints the figure to 6 decimals, and the program's own additions round by at most a
// few ulps per term.
#include "net_bounds.h"

#include <algorithm>
#include <cstdio>

#include "file_lines.h"

namespace {
constexpr double TIME_DIGITS = 0.5e-10;  // half the last printed digit of "%12.10lf"
constexpr double RATE_DIGITS = 0.5;      // half a whole number, "%10.0lf"
constexpr double NET_DIGITS = 0.5e-6;    // half the last digit of "%lf"
constexpr double ROUNDING = 1e-12;       // relative: 200 terms of a few ulps each, and more

// The lowest and highest values a term r x (1 - t / next_t) may have had.
void term_bounds(const DataPoint& point, const DataPoint& next, double* low, double* high) {
  const double ratio_low = std::max(0.0, (point.time - TIME_DIGITS) / (next.time + TIME_DIGITS));
  const double below = next.time - TIME_DIGITS;
  const double ratio_high = below > 0 ? std::min(1.0, (point.time + TIME_DIGITS) / below) : 1.0;
  const double rate_low = std::max(0.0, point.rate - RATE_DIGITS);
  *low = rate_low * (1 - std::max(ratio_low, ratio_high));
  *high = (point.rate + RATE_DIGITS) * (1 - std::min(ratio_low, ratio_high));
}
}  // namespace

bool check_net_figure(const ResultsData* data, VerifyReport* report, std::string* reason) {
  const std::vector<DataPoint>& points = data->points;  // the largest count first
  const double net = recomputed_net_zelts(data);
  double low = std::max(0.0, points.front().rate - RATE_DIGITS);
  double high = points.front().rate + RATE_DIGITS;
  for (size_t i = 1; i < points.size(); ++i) {
    double term_low = 0;
    double term_high = 0;
    term_bounds(points[i], points[i - 1], &term_low, &term_high);
    low += term_low;
    high += term_high;
  }
  report->net_recomputed = net;
  report->net_low = low - NET_DIGITS - ROUNDING * high;
  report->net_high = high + NET_DIGITS + ROUNDING * high;
  report->net_in_trailer = data->trailer.present;
  report->net_zelts = data->trailer.present ? data->trailer.net_zelts : net;
  const double stated = report->net_zelts;
  if (!data->trailer.present) return true;
  if (stated >= report->net_low && stated <= report->net_high) return true;
  char text[200];
  std::snprintf(text, sizeof text,
                "line %d: net ZELTS %f is not what the data lines give, as they are printed",
                trailer_line_number(data, TRAILER_LINE_COUNT - 1), stated);
  *reason = text;
  return false;
}
