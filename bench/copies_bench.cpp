// The P-copy timed run beside P separate processes of the one-copy run, and a memory triad.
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
#include "process_anchor.h"
#include "shared_placement.h"
#include "timed_run.h"
#include "workspace.h"

namespace {
constexpr int32_t COUNTS[] = {1 << 10, 1 << 17, 1 << 22};  // per copy
constexpr int32_t SPLITS_PER_TRIAL = 1 << 22;    // per copy: tens of milliseconds at any count
constexpr int32_t COPY_COUNTS[] = {1, 2, 4, 8};  // and the usable cores: the machine whole
// The record and queue entries one split writes.
constexpr auto BYTES_PER_SPLIT = static_cast<double>(WORK_BYTES_PER_SUBINTERVAL);
constexpr int64_t TRIAD_MOST_BYTES = int64_t{256} << 20;  // per array: the machine is shared
constexpr double MICROSECONDS = 1e6;

// The machine, loaded once and kept for the whole run.
struct Machine {
  hwloc_topology_t topology = nullptr;
  int32_t cores = 1;       // those this process may use (taskset narrows them)
  int64_t last_cache = 0;  // bytes of the largest cache level found
};

const Machine& machine() {
  static const Machine loaded = [] {
    Machine m;
    hwloc_topology_init(&m.topology);
    hwloc_topology_load(m.topology);
    const hwloc_bitmap_t usable = usable_cpuset(m.topology);
    m.cores = std::max(usable_cores(m.topology, usable), 1);
    hwloc_bitmap_free(usable);
    for (hwloc_obj_type_t level : {HWLOC_OBJ_L1CACHE, HWLOC_OBJ_L2CACHE, HWLOC_OBJ_L3CACHE}) {
      const hwloc_obj_t cache = hwloc_get_obj_by_type(m.topology, level, 0);
      if (cache != nullptr) m.last_cache = static_cast<int64_t>(cache->attr->cache.size);
    }
    return m;
  }();
  return loaded;
}

// Seconds of a monotonic clock to the nanosecond: the bench's trials are too short for the
// program's millisecond clock, and both sides of a comparison read this one.
double fine_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t half = values.size() / 2;
  return values.size() % 2 == 1 ? values[half] : 0.5 * (values[half - 1] + values[half]);
}

// What one side of a comparison reached: all its copies' splits per second, as the program
// counts them (over the time they took together) and as the sum of each copy's own rate.
struct Reached {
  double together;
  double own_sum;
  double slowest_over_mean;  // the slowest copy's own time over the copies' mean
};

// The copies' or processes' own fastest times per call at n, as rates.
Reached reached_by(const std::vector<double>& times, int32_t n) {
  double sum = 0, slowest = 0, total = 0;
  for (double t : times) {
    sum += (n - 1.0) / t;
    slowest = std::max(slowest, t);
    total += t;
  }
  const auto copies = static_cast<double>(times.size());
  return Reached{copies * (n - 1.0) / slowest, sum, slowest / (total / copies)};
}

/*
** P copies at n per copy, placed and bound as vant places them, with 2^22 / n calls per trial,
** and in turn (which goes first alternates) P separate processes of the one-copy timed run on
** the same hardware threads, both read by the same fine clock. Counters, each a median over the
** iterations: splits_per_s is the copies' aggregate as the program counts it, P x (n - 1) over
** the wall time per call; anchor_splits_per_s the processes' sum of rates and anchor_slowest the
** aggregate their slowest allows; ratio and ratio_slowest the copies against each; own_splits_per_s
** the copies' sum of their own rates; spread_us the copies' mean start spread per trial,
** straggle_us the widest end spread; slowest_own and anchor_slowest_own the slowest over the
** mean own time.
*/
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
  set_up_placed_run(&run, copies, fine_seconds, m.topology, &placed.placement, stderr,
                    "vant_bench: warning: ");
  std::vector<double> own(static_cast<size_t>(copies));
  CopiesTimings timings{fine_seconds, own.data(), 0, 0, 0};
  run.setup.timings = &timings;
  memory_limit = NO_MEMORY_LIMIT;
  const int32_t reps = std::max(SPLITS_PER_TRIAL / n, 1);
  std::vector<double> together, own_sum, slowest_own, spread, straggle, anchor, anchor_slowest,
      anchor_slowest_own, call;
  bool anchor_first = false;
  const auto time_anchor = [&] {
    const std::vector<double> times = process_anchor(run.binding, fine_seconds, n, reps);
    if (times.empty()) return state.SkipWithError("the separate processes did not all report");
    const Reached processes = reached_by(times, n);
    anchor.push_back(processes.own_sum);
    anchor_slowest.push_back(processes.together);
    anchor_slowest_own.push_back(processes.slowest_over_mean);
  };
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    if (anchor_first) time_anchor();
    double gap = 0;
    RunStatus status = STATUS_OK;
    const double fastest = placed_timed_run(&run, &reps, &gap, &DEFAULT_WIDTH, &DEFAULT_HEIGHT,
                                            &DEFAULT_MAX_WHOLE, &n, &status);
    if (status != STATUS_OK) return state.SkipWithError("the copies' arrays were refused");
    const Reached by_copies = reached_by(own, n);
    call.push_back(fastest);
    together.push_back(copies * (n - 1.0) / fastest);
    own_sum.push_back(by_copies.own_sum);
    slowest_own.push_back(by_copies.slowest_over_mean);
    spread.push_back(timings.spread_total / TRIAL_COUNT * MICROSECONDS);
    straggle.push_back(timings.straggle_most * MICROSECONDS);
    if (!anchor_first) time_anchor();
    anchor_first = !anchor_first;
  }
  if (anchor.empty()) return;
  const double splits_per_second = median(together);
  state.counters["call_s"] = median(call);
  state.counters["splits_per_s"] = splits_per_second;
  state.counters["implied_bytes_per_s"] = BYTES_PER_SPLIT * splits_per_second;
  state.counters["own_splits_per_s"] = median(own_sum);
  state.counters["anchor_splits_per_s"] = median(anchor);
  state.counters["anchor_slowest"] = median(anchor_slowest);
  state.counters["ratio"] = splits_per_second / median(anchor);
  state.counters["ratio_slowest"] = splits_per_second / median(anchor_slowest);
  state.counters["spread_us"] = median(spread);
  state.counters["straggle_us"] = median(straggle);
  state.counters["slowest_own"] = median(slowest_own);
  state.counters["anchor_slowest_own"] = median(anchor_slowest_own);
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
  std::vector<int32_t> copy_counts;
  for (int32_t copies : COPY_COUNTS)
    if (copies < machine().cores) copy_counts.push_back(copies);
  copy_counts.push_back(machine().cores);
  for (int32_t n : COUNTS) {
    for (int32_t copies : copy_counts) {
      benchmark::RegisterBenchmark("copies_run", bm_copies_run)
          ->Args({copies, n})
          ->Iterations(n > (1 << 17) ? 3 : 5)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  benchmark::RegisterBenchmark("triad", bm_triad)
      ->Iterations(5)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}
