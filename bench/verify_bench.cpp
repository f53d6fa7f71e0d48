// What verifying an upload costs: a typical file, and a no-limit run's to 61607139.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "archive_bench.h"
#include "kernel_sweep.h"
#include "results_format.h"
#include "sweep_rules.h"
#include "verify.h"

namespace {
using Clock = std::chrono::steady_clock;

// The made-up time per kernel call of count n, rising with it as a sweep's times do.
constexpr double SECONDS_PER_SUBINTERVAL = 1e-8;

// The seconds one verification of bytes takes; negative when the file is refused.
double time_verification(const std::string& bytes, int32_t* largest_count) {
  const Clock::time_point start = Clock::now();
  ResultsData data;
  VerifyReport report;
  std::string reason;
  const bool passed = verify_structure(bytes.data(), bytes.size(), &data, &report, &reason) &&
                      verify_kernel(&data, &report, &reason) == KERNEL_AGREES;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!passed) {
    std::fprintf(stderr, "vant_archive_bench: the file was refused: %s\n", reason.c_str());
    return -1;
  }
  *largest_count = report.largest_count;
  return seconds;
}

bool measure(const std::string& name, const std::string& bytes, int32_t repeats,
             VerifyFigure* figure) {
  std::vector<double> seconds;
  for (int32_t i = 0; i < repeats; ++i) {
    seconds.push_back(time_verification(bytes, &figure->largest_count));
    if (seconds.back() < 0) return false;
  }
  figure->file = name;
  figure->spread = spread_of(seconds);
  return true;
}

/*
** The file a run without a memory limit writes, but for its times: every count of the sweep
** below the grid's width, from the largest down, each quality the kernel's (from one pass, as
** verification makes it) and its time made up. Not submitted: no trailer.
*/
std::string no_limit_file() {
  std::vector<int32_t> counts;
  for (int32_t n = FIRST_SWEEP_COUNT; n < DOUBLE_INT_GRID.width; n = next_sweep_count(n)) {
    counts.push_back(n);
  }
  const auto largest = static_cast<size_t>(counts.back());
  const std::unique_ptr<Subinterval[]> records(new Subinterval[largest]);
  const std::unique_ptr<double[]> errors(new double[2 * largest]);
  const std::unique_ptr<int32_t[]> indices(new int32_t[2 * largest]);
  std::vector<double> gaps(counts.size());
  gaps_at_counts(&DOUBLE_INT_GRID.width, &DOUBLE_INT_GRID.height, &DOUBLE_INT_GRID.max_whole,
                 counts.data(), static_cast<int32_t>(counts.size()), records.get(), errors.get(),
                 indices.get(), gaps.data());
  std::string file;
  for (size_t i = counts.size(); i-- > 0;) {
    const double time = SECONDS_PER_SUBINTERVAL * counts[i];
    const double rate = gap_quality(DOUBLE_INT_GRID.max_whole, gaps[i]) / time;
    char line[128];
    std::snprintf(line, sizeof line, DATA_LINE_FORMAT, time, rate, time * rate,
                  static_cast<double>(counts[i]),
                  REPORTED_BYTES_PER_SUBINTERVAL * static_cast<int64_t>(counts[i]));
    file += line;
  }
  return file;
}
}  // namespace

bool measure_small_verification(const ArchiveBenchSettings& settings, VerifyFigure* figure) {
  return measure("4 MB limit (70 points)", typical_file("verify"), settings.small_checks, figure);
}

bool measure_no_limit_verification(const ArchiveBenchSettings& settings, VerifyFigure* figure) {
  const std::string path = settings.keep_folder + "/no-limit.results";
  std::ifstream kept(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  if (bytes.empty()) {
    std::fprintf(stderr, "vant_archive_bench: making %s (one pass of the kernel, 5.9 GB)\n",
                 path.c_str());
    bytes = no_limit_file();
    std::ofstream(path, std::ios::binary) << bytes;
  }
  return measure("no limit (to 61607139)", bytes, settings.no_limit_checks, figure);
}
