// The first pass: one timed run per count, counts growing by 1.15, one sample per success.
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "passes.h"
#include "results_format.h"

void first_pass(Harness* harness, const Calibration* calibration, double clock_tick,
                SampleTable* table, FILE* out) {
  double time = 0.0;
  int32_t n = 2;
  double best_rate = 0.0;
  double rate_ratio = 1.0;
  table->sample_count = 0;
  while (!(time >= 100.0) && static_cast<double>(n) < harness->grid.grid_width &&
         !(rate_ratio <= 0.1)) {
    std::fputc('.', out);
    std::fflush(out);
    time = harness_run(harness, repetition_count(calibration, n), n);
    if (time == 0) time = clock_tick;
    if (harness->status != STATUS_OK) break;  // refused: nothing stored for n

    const double rate = quality(harness->grid.max_whole, harness->gap) / time;
    table->samples[table->sample_count++] = Sample{time, rate, n};
    if (!(rate < best_rate)) best_rate = rate;
    rate_ratio = rate / best_rate;

    const double p = n * 1.15;
    if (!(p < 2147483648.0)) break;  // the next count would not fit 32 bits
    const auto k = static_cast<int32_t>(p);
    n = k > n ? k : n + 1;
    if (table->sample_count >= SAMPLE_CAPACITY) break;
  }

  if (rate_ratio > 0.1 && harness->status == STATUS_MEMORY) {
    const int64_t last_count =
        table->sample_count > 0 ? table->samples[table->sample_count - 1].subintervals : 0;
    std::fprintf(out, "\nThis run was memory limited at %d subintervals -> %" PRId64 " bytes\n", n,
                 REPORTED_BYTES_PER_SUBINTERVAL * last_count);
  }
  std::fputs("\nDone with first pass. Now computing net ZELTS\n", out);
}
