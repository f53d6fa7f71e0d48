// Nanoseconds per split of each benchmarked kernel on the default grid.
#include "kernel_bench.h"

#include <benchmark/benchmark.h>

#include <cstdint>

#include "kernels.h"

namespace {
constexpr int32_t COUNTS[] = {1 << 6, 1 << 10, 1 << 14, 1 << 17, 1 << 20, 1 << 22, 1 << 24};

// Times whole kernel calls at n = state.range(0) and reports the time per split.
void bm_kernel(benchmark::State& state, KernelFn kernel) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const Workspace& w = shared_workspace();
  RunStatus status = STATUS_MEMORY;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    double gap = kernel(&DEFAULT_WIDTH, &DEFAULT_HEIGHT, &DEFAULT_MAX_WHOLE, &n, w.records,
                        w.error_queue, w.index_queue, &status);
    benchmark::DoNotOptimize(gap);
    benchmark::ClobberMemory();
  }
  // Seconds per split; printed with an SI prefix, so "2.5n" reads 2.5 ns.
  state.counters["per_split"] =
      benchmark::Counter(static_cast<double>(n - 1), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
}  // namespace

void register_kernel_benchmarks() {
  // One call of each at the largest count first: its code, its pages and the branch history are
  // then as warm for the first timed repetition as for the last.
  const Workspace& w = shared_workspace();
  RunStatus status = STATUS_MEMORY;
  for (const NamedKernel& k : benchmarked_kernels()) {
    k.kernel(&DEFAULT_WIDTH, &DEFAULT_HEIGHT, &DEFAULT_MAX_WHOLE, &LARGEST_COUNT, w.records,
             w.error_queue, w.index_queue, &status);
  }
  for (int32_t n : COUNTS) {  // every kernel at one count before the next count, for comparison
    for (const NamedKernel& k : benchmarked_kernels()) {
      benchmark::RegisterBenchmark(k.name, bm_kernel, k.kernel)
          ->Arg(n)
          ->Unit(benchmark::kMicrosecond);
    }
  }
}
