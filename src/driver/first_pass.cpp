// The first pass: one timed run per count, counts growing by 15 percent, one sample a success.
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "passes.h"
#include "results_format.h"
#include "stop_request.h"
#include "sweep_rules.h"

void first_pass(const Harness* harness, const Calibration* calibration, double clock_tick,
                SampleTable* table, FILE* out) {
  double time = 0.0;
  int32_t n = FIRST_SWEEP_COUNT;
  double best_rate = 0.0;
  double rate_ratio = 1.0;
  bool stopped = false;
  RunStatus status = STATUS_OK;  // of the last run: whether the sweep ran out of memory
  table->count = 0;
  while (!(time >= SWEEP_TIME_LIMIT) && static_cast<double>(n) < harness->grid.width &&
         !(rate_ratio <= SWEEP_RATE_FLOOR)) {
    std::fputc('.', out);
    std::fflush(out);
    const RunResult run = harness_run(harness, repetition_count(calibration, n), n);
    stopped = stop_requested();
    if (stopped) break;  // the user stopped the sweep: n may not be whole, so it is not stored
    status = run.status;
    if (status != STATUS_OK) break;  // refused: nothing stored for n
    time = run.time == 0 ? clock_tick : run.time;

    const double rate = run_quality(harness, run.gap) / time;
    table->samples[table->count++] = Sample{time, rate, n};
    if (!(rate < best_rate)) best_rate = rate;
    rate_ratio = rate / best_rate;

    const int32_t next = next_sweep_count(n);
    if (next == 0) break;  // the next count would not fit 32 bits
    n = next;
    if (table->count >= SAMPLE_CAPACITY) break;
  }

  if (stopped) {
    std::fprintf(out, "\nThis run was stopped by the user at %d subintervals\n", n);
  } else if (rate_ratio > SWEEP_RATE_FLOOR && status == STATUS_MEMORY) {
    const int64_t last_count = table->count > 0 ? table->samples[table->count - 1].subintervals : 0;
    std::fprintf(out, "\nThis run was memory limited at %d subintervals -> %" PRId64 " bytes\n", n,
                 REPORTED_BYTES_PER_SUBINTERVAL * last_count);
  }
  std::fputs("\nDone with first pass. Now computing net ZELTS\n", out);
}
