// What the MPI coordination adds to a timed run: coordinated runs interleaved with local ones.
#include "coordination_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "budget.h"
#include "copies_run.h"
#include "passes.h"
#include "timed_run.h"
#include "workspace.h"

namespace {
constexpr int32_t COUNT = 2;             // one split per call: the fixed costs dominate
constexpr int32_t CALLS_PER_TRIAL = 16;  // a small number, as the sweep's first runs make
constexpr int64_t ITERATIONS = 1000;     // of each kind of run, interleaved
constexpr double TARGET_PERCENT = 1.0;

// The last measurement, for the closing line.
struct Verdict {
  bool measured;
  int32_t ranks;
  double per_run;    // seconds the coordination adds to a timed run
  double per_trial;  // the same over the run's trials
};
Verdict last_verdict{};

// The middle value of samples (the mean of the two middle ones for an even count).
double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const size_t half = samples.size() / 2;
  return samples.size() % 2 == 1 ? samples[half] : (samples[half - 1] + samples[half]) / 2.0;
}

// Seconds since start on the steady clock.
double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/*
** Each iteration makes three timed runs of COUNT at CALLS_PER_TRIAL calls per trial, timed whole:
** through coordinated_timed_run (every rank's copy joined), through copies_timed_run with one
** local copy (the same threads and arrays, no MPI) and through plain timed_run. The iteration
** time is the coordinated run's; the counters are the medians of each kind and the
** coordination's cost, coordinated less local copies, per run and per trial.
*/
void bm_coordination(benchmark::State& state, ClusterJob* job) {
  memory_limit = NO_MEMORY_LIMIT;  // sent to every rank with each run
  const CopiesSetup local{1, seconds_since_start, nullptr, nullptr, nullptr};
  std::vector<double> coordinated, copies, plain;
  bool failed = false;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    double gap = 0;
    RunStatus status = STATUS_OK;
    CopiesOutcome outcome{};
    auto start = std::chrono::steady_clock::now();
    coordinated_timed_run(job, &CALLS_PER_TRIAL, &gap, &DEFAULT_WIDTH, &DEFAULT_HEIGHT,
                          &DEFAULT_MAX_WHOLE, &COUNT, &status);
    coordinated.push_back(seconds_since(start));
    state.SetIterationTime(coordinated.back());
    start = std::chrono::steady_clock::now();
    copies_timed_run(&local, &CALLS_PER_TRIAL, &gap, &DEFAULT_WIDTH, &DEFAULT_HEIGHT,
                     &DEFAULT_MAX_WHOLE, &COUNT, &status, &outcome);
    copies.push_back(seconds_since(start));
    start = std::chrono::steady_clock::now();
    timed_run(&CALLS_PER_TRIAL, &gap, &DEFAULT_WIDTH, &DEFAULT_HEIGHT, &DEFAULT_MAX_WHOLE, &COUNT,
              &status);
    plain.push_back(seconds_since(start));
    failed = failed || status != STATUS_OK;  // a refusal, or a kernel's fault
  }
  if (failed) {
    state.SkipWithError("a timed run did not end with STATUS_OK");
    last_verdict = Verdict{};
    return;
  }
  const double per_run = median(coordinated) - median(copies);
  const double per_trial = per_run / TRIAL_COUNT;
  state.counters["coordinated_s"] = median(coordinated);
  state.counters["copies_s"] = median(copies);
  state.counters["timed_run_s"] = median(plain);
  state.counters["overhead_run_s"] = per_run;
  state.counters["overhead_trial_s"] = per_trial;
  state.counters["trial_pct"] = 100.0 * per_trial / TRIAL_SECONDS;
  last_verdict = Verdict{true, static_cast<int32_t>(state.range(0)), per_run, per_trial};
}
}  // namespace

void register_coordination_benchmarks(ClusterJob* job, int32_t ranks) {
  benchmark::RegisterBenchmark("coordination", bm_coordination, job)
      ->ArgName("ranks")
      ->Arg(ranks)
      ->Iterations(ITERATIONS)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
}

void print_coordination_verdict(FILE* out) {
  if (!last_verdict.measured) return;
  const double percent = 100.0 * last_verdict.per_trial / TRIAL_SECONDS;
  std::fprintf(out,
               "coordination of %d rank%s: %.1f us per timed run, %.2f us per trial, %.3g %% of "
               "a %.2f s trial (target under %.0f %%: %s)\n",
               last_verdict.ranks, last_verdict.ranks == 1 ? "" : "s", last_verdict.per_run * 1e6,
               last_verdict.per_trial * 1e6, percent, TRIAL_SECONDS, TARGET_PERCENT,
               percent < TARGET_PERCENT ? "holds" : "missed");
}
