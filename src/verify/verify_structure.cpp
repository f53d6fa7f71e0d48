// The checks of an uploaded file that need no kernel: counts, times, headers, types, net figure.
#include <cstdio>
#include <cstring>
#include <string>

#include "file_lines.h"
#include "grid.h"
#include "header_rules.h"
#include "net_bounds.h"
#include "sweep_rules.h"
#include "verify.h"

namespace {
// One line of text from a printf format.
template <typename... Args>
bool refuse(std::string* reason, const char* format, Args... args) {
  char text[300];
  std::snprintf(text, sizeof text, format, args...);
  *reason = text;
  return false;
}

// A trailer's fixed lines hold the texts the benchmark writes there, the number types among them
// (so the grid is theirs); a file without a trailer was made with the only types there are.
bool check_fixed_lines(const ResultsData* data, std::string* reason) {
  if (!data->trailer.present) return true;
  for (int32_t i = 0; i < TRAILER_LINE_COUNT; ++i) {
    const TrailerLine& line = TRAILER_LINES[i];
    if (line.value != VALUE_FIXED || data->trailer.values[i] == line.fixed) continue;
    const int label = static_cast<int>(std::strchr(line.label, ':') - line.label) + 1;
    return refuse(reason, "line %d: the trailer's \"%.*s\" line is not the benchmark's \"%s\"",
                  trailer_line_number(data, i), label, line.label, line.fixed);
  }
  return true;
}

// The counts, from the last data line up, must be the sweep's from FIRST_SWEEP_COUNT, below the
// grid's width; the times must never fall as the count grows.
bool check_counts_and_times(const ResultsData* data, const GridFigures* grid, std::string* reason) {
  const int32_t first = data_line_number(data, 0);
  const auto last = static_cast<int32_t>(data->points.size()) - 1;
  const DataPoint& smallest = data->points[last];
  if (smallest.subintervals != FIRST_SWEEP_COUNT) {
    return refuse(reason, "line %d: the smallest count is %.0f, but every sweep starts at %d",
                  first + last, smallest.subintervals, FIRST_SWEEP_COUNT);
  }
  for (int32_t i = last - 1; i >= 0; --i) {
    const DataPoint& point = data->points[i];
    const DataPoint& below = data->points[i + 1];
    const auto expected = next_sweep_count(static_cast<int32_t>(below.subintervals));
    if (expected >= grid->width) {
      return refuse(reason, "line %d: count %.0f is beyond the sweep, which ends below %.0f",
                    first + i, point.subintervals, grid->width);
    }
    if (point.subintervals != expected) {
      return refuse(reason,
                    "line %d: count %.0f does not follow %.0f by the sweep's rule (the count "
                    "before x %.2f, truncated, or one more)",
                    first + i, point.subintervals, below.subintervals, SWEEP_GROWTH);
    }
    if (point.time < below.time) {
      return refuse(reason,
                    "line %d: time %.10f is below the next smaller count's %.10f; the "
                    "benchmark's times never fall as the count grows",
                    first + i, point.time, below.time);
    }
  }
  return true;
}
}  // namespace

bool verify_structure(const char* bytes, size_t size, ResultsData* data, VerifyReport* report,
                      std::string* reason) {
  ParseError error;
  if (!parse_results(bytes, size, data, &error)) {
    return refuse(reason, "line %d: %s", error.line, error.message.c_str());
  }
  *report = VerifyReport{};
  report->kernels = kernel_count(data);
  report->largest_count = static_cast<int32_t>(data->points.front().subintervals);
  report->grid = DOUBLE_INT_GRID;
  if (!check_fixed_lines(data, reason)) return false;
  if (!check_counts_and_times(data, &report->grid, reason)) return false;
  if (!check_headers(data, reason)) return false;
  return check_net_figure(data, report, reason);
}
