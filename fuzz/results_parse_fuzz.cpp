// Fuzz target: arbitrary bytes as a sweeps file, read and written back, and as a results file,
// read and, when accepted, drawn by vant-plot.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "export.h"
#include "plot_file.h"
#include "results_parse.h"
#include "summary_table.h"
#include "svg_chart.h"
#include "sweeps_file.h"

namespace {
FILE* sink = std::fopen("/dev/null", "w");

// Aborts unless error says where and why in one line of printable ASCII.
void check_refusal(const ParseError& error) {
  if (error.line < 1 || error.message.empty()) std::abort();
  for (const char c : error.message) {
    if (c < 0x20 || c > 0x7E) std::abort();
  }
}

// The bytes as a sweeps file: refused with a reason, or read into a record whose text is read
// back into the same text, its rows each a sweep's and every sweep timing the same counts.
void read_as_sweeps_file(const char* text, size_t size) {
  SweepsFile file{};
  ParseError error{};
  if (!parse_sweeps_file(text, size, &file, &error)) return check_refusal(error);
  if (file.sweeps.size() < 2 || file.counts.empty()) std::abort();
  for (const SweepsSweep& sweep : file.sweeps) {
    if (sweep.settled_seconds.size() != file.counts.size()) std::abort();
  }
  const std::string written = sweeps_file_text(file);
  SweepsFile again{};
  if (!parse_sweeps_file(written.data(), written.size(), &again, &error)) std::abort();
  if (sweeps_file_text(again) != written) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  read_as_sweeps_file(reinterpret_cast<const char*>(bytes), size);
  PlotFile file{};
  ParseError error{};
  file.path = "fuzz.results";
  if (!parse_results(reinterpret_cast<const char*>(bytes), size, &file.data, &error)) {
    check_refusal(error);
    return 0;
  }
  if (file.data.points.empty()) std::abort();        // an accepted file has a point to plot
  for (const DataPoint& point : file.data.points) {  // only what a run can write
    const bool written =
        point.time > 0 && point.rate >= 0 && point.quality >= 0 && point.subintervals >= 1 &&
        point.subintervals <= INT32_MAX &&
        point.memory == REPORTED_BYTES_PER_SUBINTERVAL * static_cast<int64_t>(point.subintervals);
    if (!written) std::abort();
  }
  describe_plot_file(&file);
  const CacheList caches{{{"L2", 1 << 20, 0}}, 1};
  write_svg_chart(sink, &file, 1, AXIS_MEMORY, SCALE_AUTO, &caches);
  const CacheList no_caches{};
  write_svg_chart(sink, &file, 1, AXIS_TIME, SCALE_LOG, &no_caches);
  write_svg_chart(sink, &file, 1, AXIS_MEMORY, SCALE_NORMALISED, &no_caches);
  print_summary(sink, &file, 1);
  write_csv(sink, &file, 1);
  write_json(sink, &file, 1);
  return 0;
}
