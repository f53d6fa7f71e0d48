// The list call over many stored runs: seeded through the store, timed over HTTP.
#include <httplib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include "archive_bench.h"
#include "archive_test_support.h"
#include "processor_group.h"
#include "store.h"

namespace {
using Clock = std::chrono::steady_clock;

// The seeded runs' texts: eight processor families of 250 models each, five systems of 40
// versions each, so that a family's name matches an eighth of the runs and a model a few.
const char* const PROCESSOR_FAMILIES[] = {"AMD EPYC",      "AMD Ryzen",    "Intel Xeon",
                                          "Intel Core i7", "Apple M",      "Ampere Altra",
                                          "IBM POWER",     "Intel Core i5"};
const char* const SYSTEM_FAMILIES[] = {"Linux 6.", "Linux 5.", "Windows 11 build ", "macOS 14.",
                                       "FreeBSD 14."};
constexpr int32_t MODELS = 250;
constexpr int32_t VERSIONS = 40;
constexpr int64_t FIRST_RECEIVED = 1767225600;  // 2026-01-01, a run every ten minutes after
constexpr int64_t SECONDS_APART = 600;
constexpr uint32_t SEED = 20261214;
// Every so many seeded runs carry a mark: a noisy one (kept in the ranking) and, rarer, one
// faster than the kernel (out of it), so that the lists skip some runs as the archive's will.
constexpr int32_t NOISY_EVERY = 20;
constexpr int32_t TOO_FAST_EVERY = 100;

// The kinds of list timed: the default page, other orders, filters of many and of few runs, a
// processor group, the implausible runs and each processor's best.
const char* const LISTS[] = {
    "/api/runs",
    "/api/runs?order=date",
    "/api/runs?order=net&direction=asc&limit=500",
    "/api/runs?offset=5000",
    "/api/runs?copies=4",
    "/api/runs?processor=epyc",
    "/api/runs?os=windows",
    "/api/runs?processor=xeon&os=linux%206",
    "/api/runs?processor=ryzen%2017",
    "/api/runs?processor=sparc",
    "/api/runs?group=amd%20epyc%2017",
    "/api/runs?implausible=1",
    "/api/runs?order=kernels",
    "/api/runs?model=model%2042",
    "/api/runs?q=epyc",
    "/api/runs?q=linux%206&model=model%201",
    "/api/runs?view=best",
    "/api/runs?view=best&processor=xeon",
};
// Where a run stands (its ranks counted from the indexes, its group's nets), for runs spread
// over the archive, read through the store beside the server (the seeded files are no results
// files, so a run's page is timed by the pages' benchmark, on real ones).
constexpr int32_t STANDING_RUNS = 100;

// Run n of the seed: its texts spread over the families, its figures random but repeatable.
NewRun seeded_run(int32_t n, std::mt19937_64* random) {
  const auto pick = [random](int32_t count) {
    return static_cast<int32_t>((*random)() % static_cast<uint64_t>(count));
  };
  const int32_t family = pick(8);
  const int32_t system = pick(5);
  const int32_t copies = pick(10) < 7 ? 1 : 1 << pick(7);  // most runs one copy
  const double net = std::exp(13 + 8 * std::generate_canonical<double, 53>(*random));
  const std::string tag = std::to_string(n);
  const std::string model = "Model " + std::to_string(pick(1000));
  const std::string system_text = SYSTEM_FAMILIES[system] + std::to_string(pick(VERSIONS));
  const std::string processor =
      PROCESSOR_FAMILIES[family] + std::string(" ") + std::to_string(pick(MODELS));
  std::vector<RunMark> marks;
  if (n % NOISY_EVERY == 0)
    marks.push_back({MARK_NOISY, false, 0.05, 0.035, "noisy", false, {}, 0, {}});
  if (n % TOO_FAST_EVERY == 0) {
    marks.push_back({MARK_TOO_FAST, true, 10, 145, "too fast", false, {}, 0, {}});
  }
  return NewRun{"seeded-" + tag,
                FIRST_RECEIVED + SECONDS_APART * n,
                "withdraw-" + tag,
                "seeded run " + tag + "\r\n",
                "seeded run " + tag + "\r\n",
                net,
                true,
                copies,
                1,
                copies,
                0,
                70,
                42991,
                net / 8,
                "2026-12-14",
                model,
                system_text,
                processor,
                "",
                "",
                "",
                "{\"passed\":true}",
                processor_group_key(processor),
                marks};
}

// The runs target holds; -1 when it cannot be opened.
int64_t stored_runs(const std::string& target) {
  std::string error;
  Store* store = store_open(target, STORE_SERVE, 1, COMMIT_SYNC_NORMAL, &error);
  if (!store) return -1;
  const ListQuery all{ORDER_NET, false, 0, 1, 0, 0, {}, {}, true, false, {}, false, {}, {}, false};
  std::vector<RunSummary> runs;
  int64_t total = -1;
  if (store_list_runs(store, &all, &runs, &total, &error) != STORE_OK) total = -1;
  store_close(store);
  return total;
}

// Runs seeded a transaction at a time: a commit's cost shared by many runs.
constexpr int32_t SEED_BATCH = 1000;

// Adds runs to seed_target until it holds count; false with a line on stderr when it fails.
bool seed(const std::string& seed_target, int32_t count) {
  std::string error;
  Store* store = store_open(seed_target, STORE_SERVE, 1, COMMIT_SYNC_NORMAL, &error);
  if (!store) {
    std::fprintf(stderr, "vant_archive_bench: %s\n", error.c_str());
    return false;
  }
  std::mt19937_64 random(SEED);
  bool ok = true;
  std::vector<NewRun> batch;
  std::vector<StoreStatus> statuses;
  std::vector<int64_t> ids;
  for (int32_t n = 0; ok && n < count; ++n) {
    batch.push_back(seeded_run(n, &random));
    if (static_cast<int32_t>(batch.size()) < SEED_BATCH && n + 1 < count) continue;
    ok = store_add_runs(store, batch.data(), batch.size(), &statuses, &ids, &error) == STORE_OK;
    batch.clear();
  }
  if (!ok) std::fprintf(stderr, "vant_archive_bench: seeding: %s\n", error.c_str());
  store_close(store);
  return ok;
}

// The total of a list's JSON answer, read from its start ({"total":N,...}).
int64_t total_of(const std::string& body) {
  const std::string key = "{\"total\":";
  return body.rfind(key, 0) == 0 ? std::atoll(body.c_str() + key.size()) : -1;
}
}  // namespace

std::vector<ListFigure> measure_list(const std::string& target, const std::string& seed_target,
                                     const ArchiveBenchSettings& settings, double* seed_seconds) {
  *seed_seconds = 0;
  if (stored_runs(target) != settings.list_runs) {
    for (const char* end : {"", "-wal", "-shm"}) std::remove((target + end).c_str());
    std::fprintf(stderr, "vant_archive_bench: seeding %d runs\n", settings.list_runs);
    const Clock::time_point start = Clock::now();
    if (!seed(seed_target, settings.list_runs)) return {};
    *seed_seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // What PostgreSQL's autovacuum does soon after so many new rows: the planner's statistics,
    // and the map of visible pages that lets a count read an index alone.
    std::string error;
    if (target.rfind("postgresql://", 0) == 0 && !run_sql(target, "VACUUM ANALYZE", &error)) {
      std::fprintf(stderr, "vant_archive_bench: VACUUM ANALYZE: %s\n", error.c_str());
      return {};
    }
  }
  ArchiveServer server(target);
  if (!server.listening()) {
    std::fprintf(stderr, "vant_archive_bench: the server did not start:\n%s", server.log().c_str());
    return {};
  }
  httplib::Client client("127.0.0.1", server.port());
  client.set_keep_alive(true);
  std::vector<ListFigure> figures;
  for (const char* list : LISTS) {
    std::vector<double> seconds;
    int64_t matches = -1;
    std::string failed;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(settings.list_seconds);
    for (int32_t call = 0; call < settings.list_calls && Clock::now() < end; ++call) {
      const Clock::time_point start = Clock::now();
      const httplib::Result result = client.Get(list);
      seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
      if (!result || result->status != 200) {  // the list's last call: its time is shown
        failed = result ? "answered " + std::to_string(result->status) : "no answer";
        break;
      }
      matches = total_of(result->body);
    }
    figures.push_back(ListFigure{list, matches, spread_of(seconds), failed});
  }
  std::string error;
  Store* store = store_open(target, STORE_TOOL, 1, COMMIT_SYNC_NORMAL, &error);
  if (!store) {
    std::fprintf(stderr, "vant_archive_bench: %s\n", error.c_str());
    return {};
  }
  std::vector<double> seconds;
  for (int32_t call = 0; call < settings.list_calls; ++call) {
    const int64_t id = 1 + (call % STANDING_RUNS) * (settings.list_runs / STANDING_RUNS);
    RunStanding standing;
    const Clock::time_point start = Clock::now();
    const StoreStatus status = store_read_standing(store, id, &standing, &error);
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    if (status != STORE_OK) {
      std::fprintf(stderr, "vant_archive_bench: standing of run %lld: %s\n",
                   static_cast<long long>(id), error.c_str());
      store_close(store);
      return {};
    }
  }
  store_close(store);
  figures.push_back(ListFigure{"a run's standing (store)", -1, spread_of(seconds), {}});
  return figures;
}
