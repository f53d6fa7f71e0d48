// The second pass: times made non-decreasing in the count, data lines, and the net figure.
#include <cstdint>
#include <cstdio>

#include "passes.h"
#include "results_format.h"
#include "stop_request.h"

namespace {
constexpr int32_t RETIMING_ATTEMPTS = 999;
constexpr int32_t MARKS_PER_NOTE = 10;  // marks between two notes of the tries left: one glance

/*
** Shows re-timing attempt (from 0) of count n as one "#", flushed. With many kernels at once the
** first attempt of a count opens a line naming the count and its tries, and every
** MARKS_PER_NOTE-th mark is followed by the tries left: their re-timings can take minutes.
*/
void mark_retiming(FILE* out, bool many, int32_t n, int32_t attempt) {
  if (many && attempt == 0)
    std::fprintf(out, "Re-timing %d subintervals, at most %d tries: ", n, RETIMING_ATTEMPTS);
  std::fputc('#', out);
  const int32_t made = attempt + 1;
  if (many && made % MARKS_PER_NOTE == 0) std::fprintf(out, " %d left ", RETIMING_ATTEMPTS - made);
  std::fflush(out);  // shown at once, as the dots are: long re-timing must not look hung
}
}  // namespace

void settle_samples(const Harness* harness, const Calibration* calibration, double clock_tick,
                    SampleTable* table, FILE* out) {
  Sample* samples = table->samples;
  const int32_t last = table->count - 1;  // the largest count is never timed again
  bool stopped = false;                   // by the user: no count is timed again
  const bool many = harness->kernels > 1;
  for (int32_t i = last - 1; i >= 0; --i) {
    Sample& sample = samples[i];
    const Sample& next = samples[i + 1];
    bool fresh_gap = false;  // whether gap is that of this sample's time
    double gap = 0.0;        // of this sample's last whole re-timing
    int32_t attempts = 0;
    for (; !stopped && next.time < sample.time && attempts < RETIMING_ATTEMPTS; ++attempts) {
      mark_retiming(out, many, sample.subintervals, attempts);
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
    const bool forced = next.time < sample.time;
    if (many && attempts > 0 && !stopped && !forced) std::fputc('\n', out);  // the count's line
    if (forced) {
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
