// What a repeated run keeps of its sweeps: the medians of the results file, the sweeps file.
#include <algorithm>
#include <map>

#include "budget.h"
#include "sweep_median.h"
#include "sweeps.h"

SampleTable median_table(const std::vector<SweepTaken>& sweeps) {
  SampleTable table{};
  const std::vector<Sample>& first = sweeps[0].settled;
  for (size_t i = 0; i < first.size(); ++i) {
    std::vector<double> times;
    for (const SweepTaken& sweep : sweeps) times.push_back(sweep.settled[i].time);
    const double median = median_of(times);
    const double quality = first[i].time * first[i].rate;
    table.samples[table.count++] = Sample{median, quality / median, first[i].subintervals};
  }
  return table;
}

namespace {
// Adds the rows of sweep (number from 1, its line already in file) to file: each settled count
// at its position, with each of its timings that made trials; and fills that line's order and
// settled figures (rising counts) as a reader of those rows finds them.
void add_sweep_rows(int32_t number, const SweepTaken& sweep, SweepsFile* file) {
  std::map<int32_t, const Sample*> settled;  // by count
  for (const Sample& sample : sweep.settled) settled[sample.subintervals] = &sample;
  std::map<int32_t, std::vector<const WorkerNews*>> timings;  // each count's timings with trials
  std::vector<int32_t> order;                                 // the settled counts as first timed
  for (const WorkerNews& news : sweep.timings) {
    if (news.trials.count == 0 || settled.count(news.subintervals) == 0) continue;
    std::vector<const WorkerNews*>& mine = timings[news.subintervals];
    if (mine.empty()) order.push_back(news.subintervals);
    mine.push_back(&news);
  }
  for (size_t position = 0; position < order.size(); ++position) {
    const int32_t n = order[position];
    const Sample& sample = *settled[n];
    const std::vector<const WorkerNews*>& mine = timings[n];
    for (size_t timing = 0; timing < mine.size(); ++timing) {
      const TrialLog& trials = mine[timing]->trials;
      for (int32_t trial = 0; trial < trials.count; ++trial) {
        file->trials.push_back(SweepsTrial{number, static_cast<int32_t>(position + 1), n,
                                           mine[timing]->repetitions,
                                           static_cast<int32_t>(timing + 1), trial + 1,
                                           trials.seconds[trial], sample.time, sample.rate});
      }
    }
  }
  SweepsSweep& line = file->sweeps[static_cast<size_t>(number - 1)];
  line.order = order;
  for (const auto& [n, trials] : timings) {  // rising counts
    line.settled_seconds.push_back(settled[n]->time);
    line.settled_zelts.push_back(settled[n]->rate);
  }
}
}  // namespace

SweepsFile sweeps_record(const SweepsSetup* setup, const MeasureInputs* run,
                         const std::vector<SweepTaken>& sweeps) {
  SweepsFile file = setup->machine;
  file.version = SWEEPS_FORMAT_VERSION;
  file.seed = setup->seed;
  file.own_processes = true;
  file.memory_limited = memory_limit != NO_MEMORY_LIMIT;
  file.memory_limit = memory_limit;
  file.calibration_count = run->calibration->count;
  file.calibration_seconds = run->calibration->time;
  file.sweeps.clear();
  file.trials.clear();
  for (size_t s = 0; s < sweeps.size(); ++s) {
    const SweepTaken& sweep = sweeps[s];
    file.sweeps.push_back(SweepsSweep{sweep.net_zelts, sweep.seconds, sweep.during, {}, {}, {}});
    add_sweep_rows(static_cast<int32_t>(s + 1), sweep, &file);
  }
  file.counts = file.sweeps[0].order;  // the first sweep's counts, rising
  std::sort(file.counts.begin(), file.counts.end());
  return file;
}
