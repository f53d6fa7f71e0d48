// The archive's pages with a full archive: 100,000 runs in a SQLite file (made on the first run,
// kept beside the benchmark for the next), served by the real server on a free local port, each
// page asked for over HTTP as a browser asks for it; the median and 99th percentile of each page's
// time, and its size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "guarded_server.h"
#include "server_setup.h"
#include "verify_gate.h"

namespace {
constexpr int64_t STORED_RUNS = 100000;
constexpr int64_t MACHINES = 400;         // distinct model and processor texts among them
constexpr int64_t LARGE_FILE_EVERY = 10;  // one run in ten has the 91-point file, the rest 72
constexpr int64_t REQUESTS = 1000;        // per page: enough for a 99th percentile
constexpr int64_t FIRST_RECEIVED = 1700000000;

// A verification report as ingest stores it.
constexpr const char* REPORT =
    "{\"passed\":true,\"kernel_recomputed\":true,\"grid\":{\"width\":67108864,\"height\":"
    "134217728,\"max_whole\":9007199254740991},\"kernels\":1,\"counts_checked\":72,"
    "\"largest_count\":42991,\"largest_quality_deviation\":0.49,\"net_zelts\":{"
    "\"stated_in_trailer\":true,\"recomputed\":1310961.5,\"allowed_low\":1309000,"
    "\"allowed_high\":1312000}}";

std::string read_whole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The archive of STORED_RUNS runs and its server, made on first use.
struct FullArchive {
  VerifyGate gate;
  Archive archive{};
  FILE* sink = std::fopen("/dev/null", "w");
  GuardedServer server{ConnectionLimits{8, 64, 64, 10, 10},
                       sink};  // every request from one address
  std::thread thread;
  int port = 0;

  FullArchive() {
    std::string error;
    archive.store = open_full(&error);
    if (!archive.store) {
      std::fprintf(stderr, "pages bench: %s\n", error.c_str());
      std::abort();
    }
    gate_setup(&gate, GateLimits{1 << 20, 1, 1 << 30, 1, 1000});
    archive.gate = &gate;
    archive.public_url = "http://127.0.0.1";
    archive.max_upload = 1 << 20;
    archive.now = [] { return FIRST_RECEIVED + STORED_RUNS; };
    const ServerLimits limits{10, 10, 5};
    setup_server(&server, &archive, &limits, sink);
    port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) std::abort();
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  ~FullArchive() {
    server.stop();
    thread.join();
    store_close(archive.store);
  }

  // The archive kept beside the benchmark from an earlier run when it holds STORED_RUNS runs;
  // else a new one, filled (storing 100,000 runs one upload's transaction at a time takes a
  // minute or two here).
  Store* open_full(std::string* error) {
    Store* store = store_open(VANT_PAGES_BENCH_DB, STORE_SERVE, 8, COMMIT_SYNC_NORMAL, error);
    if (store != nullptr) {
      ListQuery all{ORDER_NET, false, 0, 1, 0, 0, {}, {}, true, false, {}, false, {}, {}, false};
      std::vector<RunSummary> runs;
      int64_t total = 0;
      if (store_list_runs(store, &all, &runs, &total, error) == STORE_OK && total == STORED_RUNS) {
        return store;
      }
      store_close(store);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
      std::filesystem::remove(std::string(VANT_PAGES_BENCH_DB) + suffix);
    }
    store = store_open(VANT_PAGES_BENCH_DB, STORE_SERVE, 8, COMMIT_SYNC_NORMAL, error);
    if (store != nullptr) fill(store);
    return store;
  }

  // Real files, each stored as a run of its own: the one-copy file mostly, the 91-point one
  // every LARGE_FILE_EVERY, among MACHINES machines, with net figures spread over three
  // decades so that the order by net figure is no order of insertion.
  static void fill(Store* store) {
    const std::string small =
        read_whole(std::string(VANT_DATA_DIR) + "/archive/data/one_copy.results");
    const std::string large = read_whole(std::string(VANT_DATA_DIR) + "/plot/data/machine.results");
    const auto started = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < STORED_RUNS; ++i) {
      const bool big = i % LARGE_FILE_EVERY == 0;
      const int64_t machine = (i * 7919) % MACHINES;
      const double net = 1e6 * (1 + static_cast<double>((i * 104729) % 1000));
      NewRun run{"hash-" + std::to_string(i),
                 FIRST_RECEIVED + i,
                 "withdraw-hash",
                 big ? large : small,
                 big ? large : small,
                 net,
                 true,
                 1 + machine % 4,
                 1,
                 1 + machine % 4,
                 0,
                 big ? 91 : 72,
                 big ? 611793 : 42991,
                 net / 10,
                 "2026-12-14",
                 "Model " + std::to_string(machine),
                 machine % 2 == 0 ? "Linux 6.1" : "FreeBSD 14",
                 machine % 3 == 0 ? "AMD EPYC " + std::to_string(machine)
                                  : "Intel Xeon " + std::to_string(machine),
                 "name",
                 "address",
                 "email",
                 REPORT,
                 "",   // in no processor group
                 {}};  // and with no marks of its own
      int64_t id = 0;
      std::string error;
      if (store_add_run(store, &run, &id, &error) != STORE_OK) {
        std::fprintf(stderr, "pages bench: %s\n", error.c_str());
        std::abort();
      }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "pages bench: %lld runs stored in %.1f s\n",
                 static_cast<long long>(STORED_RUNS), seconds);
  }
};

FullArchive* full_archive() {
  static std::unique_ptr<FullArchive> archive(new FullArchive);
  return archive.get();
}

// Asks for each path in turn over one kept-alive connection, REQUESTS times in all, and reports
// the median and 99th percentile of the answers' times and the bytes of the last answer.
void time_pages(benchmark::State& state, const std::vector<std::string>& paths) {
  FullArchive* archive = full_archive();
  httplib::Client client("127.0.0.1", archive->port);
  client.set_keep_alive(true);
  std::vector<double> milliseconds;
  size_t bytes = 0;
  size_t next = 0;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the library's idiom
    const std::string& path = paths[next++ % paths.size()];
    const auto start = std::chrono::steady_clock::now();
    const httplib::Result result = client.Get(path);
    const auto end = std::chrono::steady_clock::now();
    if (!result || result->status != 200) {
      state.SkipWithError(("no page at " + path).c_str());
      return;
    }
    bytes = result->body.size();
    milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  const auto at = [&](double share) {
    return milliseconds[static_cast<size_t>(share * static_cast<double>(milliseconds.size() - 1))];
  };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p99_ms"] = at(0.99);
  state.counters["bytes"] = static_cast<double>(bytes);
}

std::vector<std::string> spread_paths(const std::string& prefix, int64_t count, int64_t step) {
  std::vector<std::string> paths;
  for (int64_t i = 0; i < count; ++i) paths.push_back(prefix + std::to_string(1 + i * step));
  return paths;
}

void register_page_benchmarks() {
  const auto page = [](const char* name, const std::vector<std::string>& paths) {
    benchmark::RegisterBenchmark(name,
                                 [paths](benchmark::State& state) { time_pages(state, paths); })
        ->Iterations(REQUESTS)
        ->Unit(benchmark::kMillisecond);
  };
  page("pages/leaderboard", {"/"});
  page("pages/leaderboard_by_peak", {"/?order=peak"});
  page("pages/leaderboard_page_100", {"/?offset=4950"});
  page("pages/leaderboard_filtered", {"/?processor=epyc&copies=2"});
  page("pages/run_large", spread_paths("/runs/", 100, 1000));  // the 91-point files
  page("pages/run_small", spread_paths("/runs/", 100, 997));   // mostly 72-point files
  page("pages/compare_8", {"/compare?run=1&run=2&run=3&run=4&run=5&run=6&run=7&run=8"});
  page("pages/machine", {"/machine?model=Model%207&processor=Intel%20Xeon%207"});
}
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  register_page_benchmarks();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
