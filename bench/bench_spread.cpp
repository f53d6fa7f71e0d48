// Medians and percentiles of timed calls, and the typical file the uploads vary.
#include <algorithm>
#include <cmath>

#include "archive_bench.h"
#include "archive_test_support.h"

namespace {
constexpr double MS_PER_SECOND = 1000;
constexpr int DATE_LINE = 76;  // of tests/archive/data/one_copy.results: "#Date Taken: ..."
}  // namespace

Spread spread_of(std::vector<double> seconds) {
  if (seconds.empty()) return Spread{0, 0, 0};
  std::sort(seconds.begin(), seconds.end());
  const size_t count = seconds.size();
  const auto rank = [&](double fraction) {  // nearest rank: the smallest covering fraction
    const auto at = static_cast<size_t>(std::ceil(fraction * static_cast<double>(count)));
    return seconds[std::max<size_t>(at, 1) - 1] * MS_PER_SECOND;
  };
  return Spread{static_cast<int32_t>(count), rank(0.5), rank(0.99)};
}

std::string typical_file(const std::string& tag) {
  static const std::string base = archive_fixture("one_copy.results");
  size_t start = 0;
  for (int line = 1; line < DATE_LINE; ++line) start = base.find('\n', start) + 1;
  const size_t end = base.find('\r', start);
  return base.substr(0, start) + "#Date Taken: " + tag + base.substr(end);
}
