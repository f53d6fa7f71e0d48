// Fuzz target: arbitrary bytes as a results file, read and, when accepted, drawn by vant-plot.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "export.h"
#include "plot_file.h"
#include "results_parse.h"
#include "summary_table.h"
#include "svg_chart.h"

namespace {
FILE* sink = std::fopen("/dev/null", "w");
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  PlotFile file{};
  ParseError error{};
  file.path = "fuzz.results";
  if (!parse_results(reinterpret_cast<const char*>(bytes), size, &file.data, &error)) {
    if (error.line < 1 || error.message.empty()) std::abort();  // every refusal says where and why
    for (const char c : error.message) {
      if (c < 0x20 || c > 0x7E) std::abort();  // in one line of printable ASCII
    }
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
