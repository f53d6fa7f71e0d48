// The second pass: times made non-decreasing in the count, data lines, and the net figure.
#include <cstdint>
#include <cstdio>

#include "passes.h"
#include "results_format.h"
#include "stop_request.h"

namespace {
constexpr int32_t RETIMING_ATTEMPTS = 999;
}

void settle_samples(const Harness* harness, const Calibration* calibration, double clock_tick,
                    SampleTable* table, FILE* out) {
  Sample* samples = table->samples;
  const int32_t last = table->count - 1;  // the largest count is never timed again
  bool stopped = false;                   // by the user: no count is timed again
  for (int32_t i = last - 1; i >= 0; --i) {
    Sample& sample = samples[i];
    const Sample& next = samples[i + 1];
    bool fresh_gap = false;  // whether gap is that of this sample's time
    double gap = 0.0;        // of this sample's last whole re-timing
    for (int32_t attempts = 0; !stopped && next.time < sample.time && attempts < RETIMING_ATTEMPTS;
         ++attempts) {
      std::fputc('#', out);
      std::fflush(out);  // shown at once, as the dots are: long re-timing must not look hung
      const RunResult run = harness_run(harness, repetition_count(calibration, sample.subintervals),
                                        sample.subintervals);
      stopped = stop_requested();
      if (stopped) {  // the run may not be whole: the sample keeps its last whole time
        std::fprintf(out, " Re-timing stopped by the user at %d subintervals\n",
                     sample.subintervals);
        break;
      }
      if (run.status != STATUS_OK) {  // no time and no fresh gap: stop trying
        fresh_gap = false;
        break;
      }
      gap = run.gap;
      fresh_gap = true;
      sample.time = run.time == 0 ? clock_tick : run.time;
      sample.rate = run_quality(harness, gap) / sample.time;
    }
    if (next.time < sample.time) {
      std::fprintf(out, " Forcing a time for %d subintervals\n", sample.subintervals);
      // Without a fresh gap of this count (a refused run, or none after a stop), the sample's
      // own quality stands in for it.
      const double reached = fresh_gap ? run_quality(harness, gap) : sample.time * sample.rate;
      sample.time = next.time;
      sample.rate = reached / sample.time;
    }
  }
}

double settled_net_zelts(const SampleTable* table, ResultsFile* results) {
  const Sample* samples = table->samples;
  const int32_t last = table->count - 1;
  if (results != nullptr) write_data_line(results, &samples[last]);
  double net_zelts = samples[last].rate;  // the net figure starts at the largest count
  for (int32_t i = last - 1; i >= 0; --i) {
    if (results != nullptr) write_data_line(results, &samples[i]);
    net_zelts = add_net_term(net_zelts, samples[i].rate, samples[i].time, samples[i + 1].time);
  }
  return net_zelts;
}

double second_pass(const Harness* harness, const Calibration* calibration, double clock_tick,
                   SampleTable* table, ResultsFile* results, FILE* out) {
  settle_samples(harness, calibration, clock_tick, table, out);
  const double net_zelts = settled_net_zelts(table, results);
  std::fprintf(out, "\nFinished with %lf net ZELTs\n", net_zelts);
  return net_zelts;
}
