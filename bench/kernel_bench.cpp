// Nanoseconds per split of the program's kernel and of the plain one on the default grid.
#include "kernel_bench.h"

#include <benchmark/benchmark.h>

#include <cstdint>

#include "plain_kernel.h"
#include "workspace.h"

namespace {
constexpr int32_t COUNTS[] = {1 << 6, 1 << 10, 1 << 14, 1 << 17, 1 << 20, 1 << 22, 1 << 24};

// Times whole kernel calls at n = state.range(0) and reports the time per split.
void bm_kernel(benchmark::State& state, KernelFn kernel) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const Workspace& w = shared_workspace();
  RunStatus status = STATUS_MEMORY;
  for (auto _ : state) {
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
  for (int32_t n : COUNTS) {  // both at one count before the next count, for comparison
    benchmark::RegisterBenchmark("kernel", bm_kernel, hierarchical_integrate)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("plain", bm_kernel, plain_integrate)
        ->Arg(n)
        ->Unit(benchmark::kMicrosecond);
  }
}
