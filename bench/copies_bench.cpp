// The P-copy timed run at three counts per copy for P = 1 to the cores, beside a memory triad.
#include <benchmark/benchmark.h>
#include <hwloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "budget.h"
#include "kernel_bench.h"
#include "placed_run.h"
#include "shared_placement.h"
#include "timed_run.h"
#include "workspace.h"

namespace {
constexpr int32_t COUNTS[] = {1 << 10, 1 << 17, 1 << 22};  // per copy
// The record and queue entries one split writes.
constexpr auto BYTES_PER_SPLIT = static_cast<double>(WORK_BYTES_PER_SUBINTERVAL);
constexpr int64_t TRIAD_MOST_BYTES = int64_t{256} << 20;  // per array: the machine is shared

// The machine, loaded once and kept for the whole run.
struct Machine {
  hwloc_topology_t topology = nullptr;
  int32_t cores = 1;
  int64_t last_cache = 0;  // bytes of the largest cache level found
};

const Machine& machine() {
  static const Machine loaded = [] {
    Machine m;
    hwloc_topology_init(&m.topology);
    hwloc_topology_load(m.topology);
    const int count = hwloc_get_nbobjs_by_type(m.topology, HWLOC_OBJ_CORE);
    m.cores = count > 0 ? count : 1;
    for (hwloc_obj_type_t level : {HWLOC_OBJ_L1CACHE, HWLOC_OBJ_L2CACHE, HWLOC_OBJ_L3CACHE}) {
      const hwloc_obj_t cache = hwloc_get_obj_by_type(m.topology, level, 0);
      if (cache != nullptr) m.last_cache = static_cast<int64_t>(cache->attr->cache.size);
    }
    return m;
  }();
  return loaded;
}

// One P-copy timed run at n per copy, placed and bound as vant places it, with 2^22 / n calls per
// trial, so that every trial spans many ticks of the program's clock.
// Counters: the aggregate rate in splits per second and the memory traffic it implies.
void bm_copies_run(benchmark::State& state) {
  const auto copies = static_cast<int32_t>(state.range(0));
  const auto n = static_cast<int32_t>(state.range(1));
  const Machine& m = machine();
  const ProcessPlacement placed = place_process_copies(m.topology, copies, nullptr);
  if (placed.placement.status != PLACEMENT_OK) {
    state.SkipWithError(placed.placement.message);
    return;
  }
  PlacedRun run{};
  set_up_placed_run(&run, copies, seconds_since_start, m.topology, &placed.placement, stderr,
                    "vant_bench: warning: ");
  memory_limit = NO_MEMORY_LIMIT;
  const int32_t reps = std::max((1 << 22) / n, 1);
  double fastest = 0;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    double gap = 0;
    RunStatus status = STATUS_OK;
    fastest = placed_timed_run(&run, &reps, &gap, &DEFAULT_WIDTH, &DEFAULT_HEIGHT,
                               &DEFAULT_MAX_WHOLE, &n, &status);
    if (status != STATUS_OK) state.SkipWithError("the copies' arrays were refused");
  }
  const double splits_per_second = copies * (n - 1.0) / fastest;  // all copies, per call time
  state.counters["call_s"] = fastest;
  state.counters["splits_per_s"] = splits_per_second;
  state.counters["implied_bytes_per_s"] = BYTES_PER_SPLIT * splits_per_second;
}

// a = b + 3 c over arrays four times the last cache (at most TRIAD_MOST_BYTES each), split
// over one thread per core; counts 24 bytes per element as the usual triad does.
void bm_triad(benchmark::State& state) {
  const Machine& m = machine();
  const int64_t bytes = std::min(std::max(4 * m.last_cache, int64_t{64} << 20), TRIAD_MOST_BYTES);
  const auto length = static_cast<size_t>(bytes / 8);
  std::vector<double> a(length, 0.0), b(length, 1.0), c(length, 2.0);
  const auto threads = static_cast<size_t>(m.cores);
  double seconds = 1e32;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (size_t t = 0; t < threads; ++t) {
      workers.emplace_back([&, t] {
        const size_t begin = length * t / threads;
        const size_t end = length * (t + 1) / threads;
        for (size_t i = begin; i < end; ++i) a[i] = b[i] + 3.0 * c[i];
      });
    }
    for (std::thread& worker : workers) worker.join();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    seconds = std::min(seconds, took.count());
    benchmark::DoNotOptimize(a.data());
  }
  state.counters["bytes_per_s"] = 24.0 * static_cast<double>(length) / seconds;  // fastest
  state.counters["array_MiB"] = static_cast<double>(bytes >> 20);
}
}  // namespace

void register_copies_benchmarks() {
  for (int32_t n : COUNTS) {
    for (int32_t copies = 1; copies <= machine().cores; ++copies) {
      benchmark::RegisterBenchmark("copies_run", bm_copies_run)
          ->Args({copies, n})
          ->Iterations(n > (1 << 17) ? 1 : 5)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  benchmark::RegisterBenchmark("triad", bm_triad)
      ->Iterations(5)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}
