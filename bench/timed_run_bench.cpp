// What timed_run costs on top of the kernel calls it makes, at small counts.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "budget.h"
#include "kernel_bench.h"
#include "timed_run.h"
#include "workspace.h"

namespace {
// Small counts, where the fixed cost of a timed run weighs most, and calls per trial.
constexpr int32_t COUNTS[] = {2, 64, 1024};
constexpr int32_t REPS[] = {1, 16};

// Reports the time per kernel call of state's iterations, each making `calls` calls.
void report_per_call(benchmark::State& state, int64_t calls) {
  state.counters["per_call"] =
      benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// One timed_run of state.range(1) calls per trial at n = state.range(0), arrays included.
void bm_timed_run(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const int32_t reps = static_cast<int32_t>(state.range(1));
  memory_limit = NO_MEMORY_LIMIT;
  RunStatus status = STATUS_OK;
  double gap = 0;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    double fastest =
        timed_run(&reps, &gap, &DEFAULT_WIDTH, &DEFAULT_HEIGHT, &DEFAULT_MAX_WHOLE, &n, &status);
    benchmark::DoNotOptimize(fastest);
    benchmark::DoNotOptimize(gap);
  }
  if (status != STATUS_OK) state.SkipWithError("timed_run refused the work arrays");
  report_per_call(state, int64_t{TRIAL_COUNT} * reps);
}

// The same kernel calls as one timed_run, in arrays obtained beforehand and with no clock.
void bm_bare_loop(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const int32_t calls = TRIAL_COUNT * static_cast<int32_t>(state.range(1));
  const Workspace& w = shared_workspace();
  RunStatus status = STATUS_OK;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    for (int32_t call = 0; call < calls; ++call) {
      double gap = hierarchical_integrate(&DEFAULT_WIDTH, &DEFAULT_HEIGHT, &DEFAULT_MAX_WHOLE, &n,
                                          w.records, w.error_queue, w.index_queue, &status);
      benchmark::DoNotOptimize(gap);
    }
  }
  report_per_call(state, calls);
}
}  // namespace

void register_timed_run_benchmarks() {
  for (int32_t n : COUNTS) {
    for (int32_t reps : REPS) {
      benchmark::RegisterBenchmark("timed_run", bm_timed_run)->Args({n, reps});
      benchmark::RegisterBenchmark("bare_loop", bm_bare_loop)->Args({n, reps});
    }
  }
}
