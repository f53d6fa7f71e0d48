// The second pass: times made non-decreasing in the count, data lines, and the net figure.
#include <cstdint>
#include <cstdio>

#include "passes.h"
#include "results_format.h"

namespace {
constexpr int32_t RETIMING_ATTEMPTS = 999;
}

double second_pass(const Harness* harness, const Calibration* calibration, double clock_tick,
                   SampleTable* table, ResultsFile* results, FILE* out) {
  Sample* samples = table->samples;
  const int32_t last = table->count - 1;
  write_data_line(results, &samples[last]);  // the largest count is never timed again
  double net_zelts = samples[last].rate;     // the net figure starts at the largest count

  for (int32_t i = last - 1; i >= 0; --i) {
    Sample& sample = samples[i];
    const Sample& next = samples[i + 1];
    bool refused = false;
    double gap = 0.0;  // of this sample's last re-timing
    for (int32_t attempts = 0; next.time < sample.time && attempts < RETIMING_ATTEMPTS;
         ++attempts) {
      std::fputc('#', out);
      std::fflush(out);  // shown at once, as the dots are: long re-timing must not look hung
      const RunResult run = harness_run(harness, repetition_count(calibration, sample.subintervals),
                                        sample.subintervals);
      if (run.status != STATUS_OK) {  // no time and no fresh gap: stop trying
        refused = true;
        break;
      }
      gap = run.gap;
      sample.time = run.time == 0 ? clock_tick : run.time;
      sample.rate = run_quality(harness, gap) / sample.time;
    }
    if (next.time < sample.time) {
      std::fprintf(out, " Forcing a time for %d subintervals\n", sample.subintervals);
      // A refused run left no gap of this count; the sample's own quality stands in for it.
      const double reached = refused ? sample.time * sample.rate : run_quality(harness, gap);
      sample.time = next.time;
      sample.rate = reached / sample.time;
    }
    write_data_line(results, &sample);
    net_zelts = add_net_term(net_zelts, sample.rate, sample.time, next.time);
  }

  std::fprintf(out, "\nFinished with %lf net ZELTs\n", net_zelts);
  return net_zelts;
}
