// The planner's statistics: gathered on both backends, as runs grow, at a server's start and
// after an import, and read by every connection once gathered.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "archive_test_support.h"
#include "backend_test.h"
#include "db.h"
#include "program_run.h"
#include "statistics_keeper.h"
#include "store.h"
#include "store_handle.h"
#include "support.h"

namespace {
// Run n, its hash and processor its own: what the store needs to keep it.
NewRun plain_run(int64_t n) {
  NewRun run{};
  run.content_hash = "hash-" + std::to_string(n);
  run.received = 1700000000 + n;
  run.net_zelts = 100.0 + static_cast<double>(n);
  run.copies = run.ranks = run.kernels = 1;
  run.processor = "AMD EPYC " + std::to_string(n % 7);
  run.group_key = "amd epyc " + std::to_string(n % 7);
  run.verification = "{}";
  return run;
}

// Adds runs first to first + count - 1 in one transaction.
void add_runs(Store* store, int64_t first, int64_t count) {
  std::vector<NewRun> runs;
  for (int64_t n = first; n < first + count; ++n) runs.push_back(plain_run(n));
  std::vector<StoreStatus> statuses;
  std::vector<int64_t> ids;
  std::string error;
  ASSERT_EQ(store_add_runs(store, runs.data(), runs.size(), &statuses, &ids, &error), STORE_OK)
      << error;
}

// The rows sql returns on one of store's connections.
DbRows rows_of(Store* store, const std::string& sql) {
  std::string error;
  Lease lease(&store->pool, &error);
  DbRows rows;
  EXPECT_TRUE(lease.ok()) << error;
  if (lease.ok()) {
    EXPECT_EQ(db_run(lease.session(), sql, {}, &rows, &error), DB_OK) << error;
  }
  return rows;
}

// How many of the runs' indexes SQLite has statistics of (none before the first gathering).
int64_t analysed_indexes(Store* store) {
  const DbRows exists =
      rows_of(store, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_stat1'");
  if (exists.empty() || exists[0][0] == "0") return 0;
  return std::stoll(rows_of(store, "SELECT COUNT(*) FROM sqlite_stat1 WHERE tbl = 'runs'")[0][0]);
}

// A new store on target with two connections, so that one may be held while another works.
Store* two_connection_store(const std::string& target) {
  std::string error;
  Store* store = store_open(target, STORE_SERVE, 2, COMMIT_SYNC_NORMAL, &error);
  EXPECT_NE(store, nullptr) << error;
  return store;
}

using StatisticsTest = BackendTest;
}  // namespace

// Either pace leaves the planner statistics of the runs' columns on either backend.
TEST_P(StatisticsTest, GathersTheRunsStatistics) {
  Store* store = two_connection_store(target_);
  ASSERT_NE(store, nullptr);
  add_runs(store, 0, 50);
  const std::string counted = GetParam() == SQLITE
                                  ? "SELECT COUNT(*) FROM sqlite_stat1 WHERE tbl = 'runs'"
                                  : "SELECT COUNT(*) FROM pg_stats WHERE tablename = 'runs'";
  for (const StatisticsPace pace : {STATISTICS_AT_ONCE, STATISTICS_STEPWISE}) {
    SCOPED_TRACE(pace);
    std::string error;
    ASSERT_EQ(store_gather_statistics(store, pace, &error), STORE_OK) << error;
    const DbRows rows = rows_of(store, counted);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_GT(std::stoll(rows[0][0]), 0);
  }
  store_close(store);
}

INSTANTIATE_TEST_SUITE_P(Backends, StatisticsTest, testing::Values(SQLITE, POSTGRES), backend_name);

// A SQLite store gathers as soon as its uploads have added enough runs, and not before.
TEST(StatisticsGrowthTest, GathersOnceEnoughRunsAreAdded) {
  Store* store = two_connection_store(fresh_database(SQLITE));
  ASSERT_NE(store, nullptr);
  add_runs(store, 0, STATISTICS_EVERY_RUNS - 1);
  EXPECT_EQ(analysed_indexes(store), 0);
  add_runs(store, STATISTICS_EVERY_RUNS - 1, 1);
  EXPECT_GT(analysed_indexes(store), 0);
  const DbRows counted = rows_of(store, "SELECT stat FROM sqlite_stat1 WHERE tbl = 'runs'");
  ASSERT_FALSE(counted.empty());  // each index whole: every run counted
  EXPECT_EQ(counted[0][0].substr(0, counted[0][0].find(' ')),
            std::to_string(STATISTICS_EVERY_RUNS));
  store_close(store);
}

/*
** A SQLite connection reads the statistics once: one leased while they were gathered plans by
** the new ones once handed back. On a table of its own whose two indexes swap which one picks
** few rows, so that the plan shows which statistics it read.
*/
TEST(StatisticsGrowthTest, EveryConnectionPlansWithTheLatest) {
  std::string error;
  Store* store = two_connection_store(fresh_database(SQLITE));
  ASSERT_NE(store, nullptr);
  const std::string plan = "EXPLAIN QUERY PLAN SELECT * FROM probe WHERE x = 1 AND y = 1";
  const auto index_used = [&] {
    const DbRows rows = rows_of(store, plan);
    return rows.empty() ? std::string() : rows[0].back();
  };
  for (const char* sql : {"CREATE TABLE probe (id INTEGER PRIMARY KEY, x INTEGER, y INTEGER)",
                          "CREATE INDEX probe_x ON probe (x)", "CREATE INDEX probe_y ON probe (y)",
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                          " WHERE i < 2000) INSERT INTO probe (x, y) SELECT i, 0 FROM n"}) {
    rows_of(store, sql);
  }
  ASSERT_EQ(store_gather_statistics(store, STATISTICS_AT_ONCE, &error), STORE_OK) << error;
  EXPECT_NE(index_used().find("probe_x"), std::string::npos) << index_used();
  rows_of(store, "UPDATE probe SET x = 0, y = id");
  {
    Lease held(&store->pool, &error);  // opened before the gathering, planning by the old
    ASSERT_TRUE(held.ok()) << error;
    DbRows rows;
    ASSERT_EQ(db_run(held.session(), plan, {}, &rows, &error), DB_OK) << error;
    ASSERT_EQ(store_gather_statistics(store, STATISTICS_STEPWISE, &error), STORE_OK) << error;
  }
  EXPECT_NE(index_used().find("probe_y"), std::string::npos) << index_used();
  store_close(store);
}

// An import gathers after its files, and a server at its start, before any request.
TEST(StatisticsServeTest, GathersAfterAnImportAndAtStart) {
  const std::string folder = scratch_folder();
  const std::string target = folder + "/runs.sqlite";
  ASSERT_TRUE(ArchiveServer(target).listening());  // makes the archive, its runs none
  write_file(folder + "/a.results", archive_fixture("one_copy.results"));
  const RunOutcome imported = run_program(
      folder, RunSetup{"", 0, {"import", "--db", target, "a.results"}, archive_binary(), true});
  ASSERT_EQ(imported.exit_status, 0) << imported.errors;
  std::string error;
  const auto indexes = [&] {
    Store* tool = store_open(target, STORE_TOOL, 1, COMMIT_SYNC_NORMAL, &error);
    EXPECT_NE(tool, nullptr) << error;
    const int64_t found = tool ? analysed_indexes(tool) : -1;
    if (tool) store_close(tool);
    return found;
  };
  const int64_t after_import = indexes();
  EXPECT_GT(after_import, 0);
  ASSERT_TRUE(run_sql(target, "DELETE FROM sqlite_stat1", &error)) << error;
  ASSERT_EQ(indexes(), 0);
  ASSERT_TRUE(ArchiveServer(target).listening());
  EXPECT_EQ(indexes(), after_import);
}

// The server's keeper has its connections reread the statistics each period, and stops at once.
TEST(StatisticsServeTest, TheKeeperRenewsTheConnectionsUntilStopped) {
  Store* store = two_connection_store(fresh_database(SQLITE));
  ASSERT_NE(store, nullptr);
  const auto generation = [&] {
    std::lock_guard<std::mutex> lock(store->pool.mutex);
    return store->pool.generation;
  };
  StatisticsKeeper keeper;
  keeper_start(&keeper, store, std::chrono::milliseconds(1));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (generation() < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GE(generation(), 2);
  keeper_stop(&keeper);
  const int64_t stopped = generation();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(generation(), stopped);
  store_close(store);
}
