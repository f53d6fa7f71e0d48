// Reads the results file as its reader does and checks what a reader relies on.
#include "results_shape.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "sweep_rules.h"

// Parses a results file, then checks its figures against the sweep's rule and against each other.
// read_results() comes first, as both checks work on its data lines in file order, largest count
// first, so the line before is the next larger count. sweep_counts() yields the opposite order,
// smallest first. net_agrees() needs at least one data line.
std::vector<int32_t> sweep_counts(size_t how_many) {
  std::vector<int32_t> counts;
  for (int32_t n = FIRST_SWEEP_COUNT; counts.size() < how_many; n = next_sweep_count(n)) {
    counts.push_back(n);
  }
  return counts;
}

::testing::AssertionResult read_results(const std::string& bytes, ResultsContent* content) {
  // Lines are appended to content, so it must come in empty; empty bytes succeed and add nothing.
  size_t start = 0;
  for (int line_number = 1; start < bytes.size(); ++line_number) {
    const size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      return ::testing::AssertionFailure() << "line " << line_number << " lacks its CR LF";
    }
    const std::string line = bytes.substr(start, end - start);
    start = end + 2;
    if (line.find_first_of("\r\n") != std::string::npos) {
      return ::testing::AssertionFailure()
             << "line " << line_number << " holds a stray CR or LF: " << line;
    }
    if (line.starts_with("#")) {
      content->trailer += line + "\r\n";
      continue;
    }
    // A caller must first take off any "#" lines that stand above the data, or the first data line
    // fails here.
    if (!content->trailer.empty()) {
      return ::testing::AssertionFailure() << "data line after the trailer: " << line;
    }
    DataLine data{};
    char canonical[160] = "";
    if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %" SCNd64, &data.time, &data.rate, &data.quality,
                    &data.subintervals, &data.bytes) == 5) {
      // sscanf accepts any spacing and ignores text after the fifth number, so the values are
      // printed again and compared as text: a time of 0.5 must read 0.5000000000.
      std::snprintf(canonical, sizeof canonical, "%12.10lf %10.0lf %12.0lf %12.0lf %10" PRId64,
                    data.time, data.rate, data.quality, data.subintervals, data.bytes);
    }
    if (line != canonical) {
      return ::testing::AssertionFailure()
             << "line " << line_number << " is not in the data line format: \"" << line << "\"";
    }
    content->data.push_back(data);
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult data_lines_consistent(const std::vector<DataLine>& data) {
  const std::vector<int32_t> counts = sweep_counts(data.size());
  for (size_t i = 0; i < data.size(); ++i) {
    const DataLine& line = data[i];
    const int32_t expected_count = counts[data.size() - 1 - i];
    if (line.subintervals != expected_count) {
      return ::testing::AssertionFailure() << "line " << i + 1 << " has count " << line.subintervals
                                           << " where the sweep has " << expected_count;
    }
    if (i > 0 && line.time > data[i - 1].time) {
      return ::testing::AssertionFailure()
             << "the time at count " << line.subintervals << " exceeds the next larger count's";
    }
    // Each printed figure is off by at most half its last digit.
    const double product = line.time * line.rate;
    // The terms cover the rounding of column 3, of the rate and of the time. Time 0.5 and rate 100
    // give product 50 and slack about 0.75, so 50 passes and 51 fails.
    const double slack = 0.5 + 0.5 * line.time + 0.5e-10 * line.rate + 1e-9 * product;
    if (std::fabs(line.quality - product) > slack) {
      return ::testing::AssertionFailure() << "column 3 at count " << line.subintervals << " is "
                                           << line.quality << ", not time x rate " << product;
    }
    // Widened before multiplying, as 84 times a count above 25565281 overflows 32 bits.
    if (line.bytes != 84 * static_cast<int64_t>(line.subintervals)) {
      return ::testing::AssertionFailure()
             << "column 5 at count " << line.subintervals << " is " << line.bytes;
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult net_agrees(const std::vector<DataLine>& data, double net) {
  double recomputed = data.front().rate;
  double slack = 0.5;  // each rate is printed as a whole number: off by half a unit at most
  for (size_t i = 1; i < data.size(); ++i) {
    // Rates 100 and 80 at times 0.4 and 0.1 give weight 0.75 and a net of 100 + 60 = 160; the
    // smaller rate's rounding counts by the same weight.
    const double weight = 1 - data[i].time / data[i - 1].time;
    recomputed += data[i].rate * weight;
    slack += 0.5 * std::fabs(weight);
  }
  slack += 1e-3 * net;  // and the times by half their tenth decimal
  if (std::fabs(recomputed - net) <= slack) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the data lines fold to " << recomputed << ", not the net " << net
         << " (off by more than " << slack << ")";
}
