// A sweep's worker: its counts timed, each trial told, the times settled, the figures sent back.
#include "sweep_worker.h"

#include <algorithm>
#include <cstdio>

#include "budget.h"
#include "stop_request.h"

namespace {
// The timed run of the plan, each of whose runs is told on the pipe with its trials.
struct ToldRun {
  TimedRun inner;
  int news_fd;
  bool failed;  // a write to the pipe failed: the run goes on, its news lost
};

void tell(ToldRun* told, const WorkerNews& news) {
  if (!told->failed) told->failed = !write_whole(told->news_fd, &news, sizeof news);
}

// A TimedRun's run: the plan's, its trials logged and told.
double told_timed_run(void* context, const int32_t* reps, double* gap, const double* grid_width,
                      const double* grid_height, const double* max_whole, const int32_t* n,
                      RunStatus* status) {
  auto* told = static_cast<ToldRun*>(context);
  WorkerNews news{};
  news.kind = NEWS_TIMING;
  news.subintervals = *n;
  news.repetitions = *reps;
  start_trial_log(&news.trials);
  const double time = told->inner.run(told->inner.context, reps, gap, grid_width, grid_height,
                                      max_whole, n, status);
  stop_trial_log();
  news.status = *status;
  tell(told, news);
  return time;
}

// Times the request's counts once each in its order into table, then sorts it by count.
void time_in_order(const Harness* harness, const SweepRequest* request, SampleTable* table) {
  table->count = 0;
  for (int32_t i = 0; i < request->count && i < SAMPLE_CAPACITY; ++i) {
    const int32_t n = request->counts[i];
    const RunResult run = harness_run(harness, repetition_count(&request->calibration, n), n);
    if (stop_requested()) break;  // n may not be whole: the sweep ends without it
    if (run.status != STATUS_OK) continue;
    const double time = run.time == 0 ? request->clock_tick : run.time;
    table->samples[table->count++] = Sample{time, run_quality(harness, run.gap) / time, n};
  }
  std::sort(table->samples, table->samples + table->count,
            [](const Sample& a, const Sample& b) { return a.subintervals < b.subintervals; });
}
}  // namespace

int serve_sweep(const SweepRequest* request, const RunPlan* plan, const ConditionsProbe* conditions,
                ClockFn clock, int news_fd) {
  memory_limit = request->memory_limit;
  memory_in_use = 0;
  ToldRun told{plan->timed_run, news_fd, false};
  const Harness harness{TimedRun{told_timed_run, &told}, plan->kernels, request->grid};
  FILE* quiet = std::fopen("/dev/null", "w");  // the passes' console lines are the run's to say
  if (quiet == nullptr) return 1;

  const double start = clock();
  if (conditions != nullptr) conditions->begin(conditions->context);
  SampleTable table{};
  if (request->count == 0) {
    first_pass(&harness, &request->calibration, request->clock_tick, &table, quiet);
  } else {
    time_in_order(&harness, request, &table);
  }
  const SweepConditions during =
      conditions != nullptr ? conditions->end(conditions->context) : SweepConditions{};
  clear_stop_request();  // a stop ends the timing alone, as in a plain run
  WorkerNews done{};
  if (table.count > 0) {
    settle_samples(&harness, &request->calibration, request->clock_tick, &table, quiet);
    done.rate = settled_net_zelts(&table, nullptr);
  }
  std::fclose(quiet);
  for (int32_t i = 0; i < table.count; ++i) {
    const Sample& sample = table.samples[i];
    WorkerNews settled{};
    settled.kind = NEWS_SETTLED;
    settled.subintervals = sample.subintervals;
    settled.time = sample.time;
    settled.rate = sample.rate;
    tell(&told, settled);
  }
  done.kind = NEWS_DONE;
  done.time = clock() - start;
  done.during = during;
  tell(&told, done);
  return told.failed ? 1 : 0;
}
