// The kept counts of ranked runs: every rank and total read from them equals a plain COUNT over
// the runs, on both backends, through every change of a run.
#include "ranked_counts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "archive_test_support.h"
#include "backend_test.h"
#include "db.h"
#include "store.h"

namespace {
// A bucket's edges: every figure lies at or above the end of the bucket below and under its own
// bucket's end, edges, the doubles either side of them, and figures no run should have included.
TEST(RankedCounts, PutsEachFigureBetweenItsBucketsEdges) {
  // The end of a bucket is exclusive, so edge is already the first figure of the bucket after the
  // one that holds 1000.
  const double edge = bucket_end(net_bucket(1000.0));
  const double figures[] = {0.0,
                            -0.0,
                            -5.0,
                            std::numeric_limits<double>::denorm_min(),
                            1.0,
                            1.5,
                            1000.0,
                            edge,
                            std::nextafter(edge, 0.0),
                            std::nextafter(edge, 1e300),
                            std::ldexp(1.0, 40),
                            std::nextafter(std::ldexp(1.0, 40), 0.0),
                            123456789.123};
  for (const double figure : figures) {
    SCOPED_TRACE(figure);
    const int64_t bucket = net_bucket(figure);
    EXPECT_LT(figure, bucket_end(bucket));
    // The bucket below is asked for even when the figure is zero or negative, so bucket_end has to
    // answer for the number under the lowest bucket with something no higher than -5.
    EXPECT_GE(figure, bucket_end(bucket - 1));
  }
  EXPECT_EQ(net_bucket(edge), net_bucket(1000.0) + 1);
  EXPECT_EQ(net_bucket(std::nextafter(edge, 0.0)), net_bucket(1000.0));
  // The two figures lie about 1.1 % apart, more than two widths, so no placing of the edges can
  // put them in one bucket.
  EXPECT_LT(net_bucket(999.0), net_bucket(1010.0));  // buckets about 0.5 % wide
}

// Net figures that tie, that fall in one bucket and that straddle a bucket's edge.
const double EDGE = bucket_end(net_bucket(5000.0));
// Twelve figures over four groups: run n and run n + 12 share both figure and group, so ties arise
// within a group as well as across groups. The second group, for one, gets 5000, EDGE and 5000
// from runs 1, 5 and 9. EDGE has to stay defined above this array, which is filled from it at
// start-up.
const double NETS[] = {5000.0,
                       5000.0,
                       5001.0,
                       std::nextafter(EDGE, 0.0),
                       EDGE,
                       EDGE,
                       std::nextafter(EDGE, 1e300),
                       9000.0,
                       12.5,
                       5000.0,
                       7e8,
                       EDGE};
// Two groups of one-copy runs, one of copies and one of clusters.
const char* const GROUPS[] = {"amd epyc 7b13", "intel xeon 6130", "amd epyc 7b13 @copies",
                              "@cluster"};
// The runs of each kind, by ListKind, as a plain condition on their group's key.
const char* const OF_KIND[] = {"group_key NOT LIKE '%@%'", "group_key LIKE '%@copies'",
                               "group_key LIKE '%@cluster'"};

// Holds two ways into one database: the store under test, and a bare connection that counts the
// runs without it. Each check compares what the two say.
class RankedCountsTest : public BackendTest {
 protected:
  // A failed ASSERT leaves only this method; the test body is then skipped but TearDown still
  // runs, so it may find either pointer null.
  void SetUp() override {
    BackendTest::SetUp();
    std::string error;
    store_ = store_open(target_, STORE_SERVE, 2, COMMIT_SYNC_NORMAL, &error);
    ASSERT_NE(store_, nullptr) << error;
    backend_ = GetParam() == POSTGRES ? &POSTGRES_BACKEND : &SQLITE_BACKEND;
    connection_ = backend_->connect(target_, COMMIT_SYNC_NORMAL, &error);
    ASSERT_NE(connection_, nullptr) << error;
  }
  void TearDown() override {
    if (connection_) backend_->disconnect(connection_);
    if (store_) store_close(store_);
  }

  // Run n: NETS[n % 12] in group n % 4, implausible when asked.
  static NewRun run_of(int n, bool implausible) {
    // The hash and the texts come from n alone, so the same n makes the same run again, which the
    // store takes for a duplicate, while different n never clash.
    const std::string tag = std::to_string(n);
    std::vector<RunMark> marks;
    if (implausible) marks.push_back({MARK_TOO_FAST, true, 10, 145, "too fast", false, {}, 0, {}});
    // The values go by position and must follow the order of NewRun's fields. Run 14, for example,
    // gets NETS[2], 5001, and GROUPS[2], the first group of copies.
    return NewRun{"hash-" + tag,
                  1700000000 + n,
                  "w",
                  "file " + tag,
                  "public " + tag,
                  NETS[n % std::size(NETS)],
                  true,
                  1,
                  1,
                  1,
                  0,
                  40,
                  1000,
                  1.0,
                  "d",
                  "M",
                  "Linux",
                  GROUPS[n % std::size(GROUPS)],
                  "N",
                  "A",
                  "E",
                  "{}",
                  GROUPS[n % std::size(GROUPS)],
                  marks};
  }
  int64_t add(int n, bool implausible) {
    const NewRun run = run_of(n, implausible);
    int64_t id = 0;
    std::string error;
    EXPECT_EQ(store_add_run(store_, &run, &id, &error), STORE_OK) << error;
    // Tests add runs from 0 upwards without gaps, so ids_[n] is the id of run n.
    ids_.push_back(id);
    return id;
  }

  // The one number sql counts, read past the store.
  int64_t count(const std::string& sql, const std::vector<Param>& params) {
    DbRows rows;
    std::string error;
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. Without a
    // row the result is -1, which no real count equals.
    EXPECT_EQ(db_run(DbSession{backend_, connection_}, sql, params, &rows, &error), DB_OK) << error;
    return rows.empty() ? -1 : std::stoll(rows[0][0]);
  }

  // Every run's standing, and the lists' totals, against plain counts of the runs.
  void expect_counts_as_counted(const char* after) {
    SCOPED_TRACE(after);
    // The condition for being ranked. The queries below are built by appending to it, so it must
    // end where another AND can follow.
    const std::string ranked = "SELECT COUNT(*) FROM runs WHERE hidden = 0 AND implausible = 0";
    const std::string in_group =
        ranked + " AND group_key = (SELECT group_key FROM runs WHERE id = $1)";
    // Strictly greater, so tied runs share a rank: one more than the number of runs above them.
    // After the first 24 inserts the second group ranks 5000 four times and EDGE once, so each
    // 5000 is rank 2 of 5. Both subqueries use $1, so one parameter serves them together.
    const std::string above = " AND net_zelts > (SELECT net_zelts FROM runs WHERE id = $1)";
    const std::string is_ranked = ranked + " AND id = $1";
    for (const int64_t id : ids_) {
      SCOPED_TRACE(id);
      RunStanding standing;
      std::string error;
      const StoreStatus status = store_read_standing(store_, id, &standing, &error);
      // Deleted runs stay in ids_ on purpose: the store must no longer find them.
      if (count("SELECT COUNT(*) FROM runs WHERE id = $1", {int_param(id)}) == 0) {
        EXPECT_EQ(status, STORE_NOT_FOUND);
        continue;
      }
      ASSERT_EQ(status, STORE_OK) << error;
      EXPECT_EQ(standing.of_all, count(ranked, {}));
      EXPECT_EQ(standing.of_group, count(in_group, {int_param(id)}));
      // A hidden or implausible run has rank 0 everywhere, yet its totals are still those of the
      // ranked runs around it.
      const bool ranks = count(is_ranked, {int_param(id)}) == 1;
      EXPECT_EQ(standing.rank_all, ranks ? count(ranked + above, {int_param(id)}) + 1 : 0);
      EXPECT_EQ(standing.rank_group, ranks ? count(in_group + above, {int_param(id)}) + 1 : 0);
      size_t kind = 0;  // the run's, as its group key says
      // Tries the conditions in order and takes the last kind untested if the others fail. A key
      // ending in "@copies" fails the first for its @ and matches the second, so kind is 1.
      while (kind + 1 < std::size(OF_KIND) &&
             count("SELECT COUNT(*) FROM runs WHERE id = $1 AND " + std::string(OF_KIND[kind]),
                   {int_param(id)}) == 0) {
        ++kind;
      }
      const std::string in_kind = ranked + " AND " + OF_KIND[kind];
      EXPECT_EQ(standing.of_kind, count(in_kind, {}));
      EXPECT_EQ(standing.rank_kind, ranks ? count(in_kind + above, {int_param(id)}) + 1 : 0);
    }
    ListQuery list{ORDER_NET, false, 0, 5, 0, 0, {}, {}, false, false, {}, false, {}, {}, false};
    for (const ListKind kind : {LIST_ONE_COPY, LIST_COPIES, LIST_CLUSTER}) {
      list.kind = kind;
      // More than the tests ever store, so the list is not cut short and its length can be
      // compared with the total.
      list.limit = 500;
      std::vector<RunSummary> runs;
      int64_t total = -1;
      std::string error;
      ASSERT_EQ(store_list_runs(store_, &list, &runs, &total, &error), STORE_OK) << error;
      const std::string of_kind = ranked + " AND " + OF_KIND[kind];
      EXPECT_EQ(total, count(of_kind, {})) << KIND_NAMES[kind];
      EXPECT_EQ(static_cast<int64_t>(runs.size()), total) << KIND_NAMES[kind];
      for (const RunSummary& run : runs) {
        EXPECT_EQ(count(of_kind + " AND id = $1", {int_param(run.id)}), 1) << run.id;
      }
    }
    // Starts afresh so that the kind and limit set in the loop don't carry over; from here only
    // the totals are compared, not the lengths.
    list = ListQuery{ORDER_NET, false, 0, 5, 0, 0, {}, {}, false, false, {}, false, {}, {}, false};
    for (const char* group : GROUPS) {
      list.group_key = group;
      std::vector<RunSummary> runs;
      int64_t total = -1;
      std::string error;
      ASSERT_EQ(store_list_runs(store_, &list, &runs, &total, &error), STORE_OK) << error;
      EXPECT_EQ(total, count(ranked + " AND group_key = $1", {text_param(group)})) << group;
    }
    // With neither group nor kind asked for, the total spans the ranked runs of all kinds.
    list.group_key.clear();
    std::vector<RunSummary> runs;
    int64_t total = -1;
    std::string error;
    ASSERT_EQ(store_list_runs(store_, &list, &runs, &total, &error), STORE_OK) << error;
    EXPECT_EQ(total, count(ranked, {}));
  }

  Store* store_ = nullptr;
  const DbBackend* backend_ = nullptr;
  DbConnection* connection_ = nullptr;
  // Ids by run number, deleted runs included; expect_counts_as_counted goes through them all.
  std::vector<int64_t> ids_;
};
}  // namespace

TEST_P(RankedCountsTest, RanksAsAPlainCountThroughEveryChangeOfARun) {
  // Runs 3, 10 and 17 are implausible, which leaves 21 of the 24 ranked.
  for (int n = 0; n < 24; ++n) add(n, n % 7 == 3);
  expect_counts_as_counted("inserting");
  std::string error;
  // Only runs 4 and 5 leave the ranking here, 21 to 19. Hiding a run that is already out, for
  // either reason, must not take it off the counts again.
  ASSERT_EQ(store_set_hidden(store_, ids_[4], true, &error), STORE_OK) << error;
  ASSERT_EQ(store_set_hidden(store_, ids_[5], true, &error), STORE_OK) << error;
  ASSERT_EQ(store_set_hidden(store_, ids_[5], true, &error), STORE_OK) << error;  // twice: once
  ASSERT_EQ(store_set_hidden(store_, ids_[3], true, &error), STORE_OK) << error;  // implausible
  expect_counts_as_counted("hiding");
  // Run 4 comes back, making 20; showing run 6, which was never hidden, must add nothing.
  ASSERT_EQ(store_set_hidden(store_, ids_[4], false, &error), STORE_OK) << error;
  ASSERT_EQ(store_set_hidden(store_, ids_[6], false, &error), STORE_OK) << error;  // not hidden
  expect_counts_as_counted("showing");
  // Run 10 has no other reason to stay out, so clearing its mark ranks it, making 21. Run 1 never
  // had a mark to clear.
  ASSERT_EQ(store_clear_mark(store_, ids_[10], MARK_TOO_FAST, "admin", 1, "", &error), STORE_OK)
      << error;
  ASSERT_EQ(store_clear_mark(store_, ids_[3], MARK_TOO_FAST, "admin", 1, "", &error), STORE_OK)
      << error;  // hidden: still out
  ASSERT_EQ(store_clear_mark(store_, ids_[1], MARK_TOO_FAST, "admin", 1, "", &error),
            STORE_NOT_FOUND);
  expect_counts_as_counted("clearing implausible marks");
  // Run 3 has now lost both its reasons to be out and counts for the first time, making 22. Of the
  // deletions that follow only run 0's takes one off, as runs 5 and 17 were not ranked.
  ASSERT_EQ(store_set_hidden(store_, ids_[3], false, &error), STORE_OK) << error;
  ASSERT_EQ(store_delete_run(store_, ids_[0], RUN_WITHDRAWN, &error), STORE_OK) << error;
  ASSERT_EQ(store_delete_run(store_, ids_[5], RUN_WITHDRAWN, &error), STORE_OK) << error;  // hidden
  ASSERT_EQ(store_delete_run(store_, ids_[17], RUN_WITHDRAWN, &error), STORE_OK)
      << error;  // implausible
  ASSERT_EQ(store_delete_run(store_, ids_[17], RUN_WITHDRAWN, &error), STORE_NOT_FOUND);
  expect_counts_as_counted("deleting");
  std::vector<NewRun> batch;  // in one transaction, with a duplicate that counts nothing
  for (int n = 24; n < 30; ++n) batch.push_back(run_of(n, n == 24));
  // Run 1 has to be one that is still stored, or this would be a new run and not a duplicate.
  batch.push_back(run_of(1, false));
  std::vector<StoreStatus> statuses;
  std::vector<int64_t> ids;
  ASSERT_EQ(store_add_runs(store_, batch.data(), batch.size(), &statuses, &ids, &error), STORE_OK)
      << error;
  // A duplicate is reported in its own place and leaves the status of the whole batch at STORE_OK.
  std::vector<StoreStatus> expected(6, STORE_OK);
  expected.push_back(STORE_DUPLICATE);
  EXPECT_EQ(statuses, expected);
  EXPECT_EQ(ids.back(), ids_[1]);
  // The last id is left out because it is run 1's, already in ids_; the six others keep ids_[n] in
  // step with n up to 29.
  ids_.insert(ids_.end(), ids.begin(), ids.end() - 1);
  expect_counts_as_counted("inserting a batch");
}

/*
** Hiding and showing a few runs over and over from many connections at once, each change
** racing others of the same run: the counts are still those of a plain COUNT after.
*/
TEST_P(RankedCountsTest, CountsChangesOfOneRunMadeAtOnceFromManyConnections) {
  for (int n = 0; n < 4; ++n) add(n, false);
  constexpr int THREADS = 8, ROUNDS = 40;
  std::string error;
  // A store of its own with a connection for each thread, as the fixture's is opened with just 2.
  Store* store = store_open(target_, STORE_TOOL, THREADS, COMMIT_SYNC_NORMAL, &error);
  ASSERT_NE(store, nullptr) << error;
  std::vector<std::thread> threads;
  for (int t = 0; t < THREADS; ++t) {
    threads.emplace_back([this, store, t] {
      std::string error;
      for (int round = 0; round < ROUNDS; ++round) {
        // Even threads take runs 0 and 1 in turn, odd ones runs 1 and 2, so all eight meet on run
        // 1.
        const int64_t id = ids_[round % 2 + t % 2];
        // Each thread switches between hiding and showing every two rounds, odd threads opposite
        // to even ones. Run 0 ends shown and run 2 hidden, but run 1 ends as the last thread left
        // it, so the check needs a fresh count and not fixed numbers.
        EXPECT_EQ(store_set_hidden(store, id, (round / 2 + t) % 2 == 0, &error), STORE_OK) << error;
      }
    });
  }
  // The threads use both the store and ids_, so all must be done before the store is closed and
  // the counts are read.
  for (std::thread& thread : threads) thread.join();
  store_close(store);
  expect_counts_as_counted("hiding and showing at once");
}

INSTANTIATE_TEST_SUITE_P(Backends, RankedCountsTest, testing::Values(SQLITE, POSTGRES),
                         backend_name);
