// The block a repeated run prints after its net figure: its sweeps and the machine's levels.
#include "sweeps_levels.h"

#include "figures_text.h"
#include "results_format.h"
#include "sweep_figures.h"

void print_sweeps_levels(void*, const SweepsFile& record, const SampleTable& medians, FILE* out) {
  ResultsData data{};  // the data lines the results file got: falling counts
  for (int32_t i = medians.count - 1; i >= 0; --i) {
    const Sample& sample = medians.samples[i];
    data.points.push_back({sample.time, sample.rate, sample.time * sample.rate,
                           static_cast<double>(sample.subintervals),
                           REPORTED_BYTES_PER_SUBINTERVAL * sample.subintervals});
  }
  const SweptFile swept{true, record, ""};
  const FileFigures figures = file_figures(data, swept, sweeps_caches(record));
  std::fputs("\n", out);
  print_sweeps_line(out, figures);
  print_levels(out, figures);
}
