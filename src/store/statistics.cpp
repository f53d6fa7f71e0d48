// The query planner's statistics, gathered at a server's start, after an import and as uploads
// add runs, and read by every connection of the pool.
#include <algorithm>
#include <string>

#include "db.h"
#include "log_line.h"
#include "store.h"
#include "store_handle.h"

namespace {
/*
** What one SQLite ANALYZE statement of a stepwise gathering reads: each index whole, and each
** table that has none (its row count). Each step holds the writer alone for its own read: at
** most 39 ms at 200,000 runs, the twenty steps 0.33 to 0.40 s together.
** Sampling instead (analysis_limit) would misjudge the lists' indexes, each led by the flags
** nearly every run shares, as picking a few thousand runs, and choose worse plans than none.
*/
constexpr const char* SQLITE_STEPS =
    "SELECT name FROM sqlite_master WHERE type = 'index'"
    " UNION ALL SELECT name FROM sqlite_master AS t WHERE type = 'table'"
    " AND name NOT LIKE 'sqlite%' AND NOT EXISTS"
    " (SELECT 1 FROM sqlite_master WHERE type = 'index' AND tbl_name = t.name)";

// The statements gathering at pace runs on session, in turn.
bool gather(const DbSession& session, StatisticsPace pace, std::string* error) {
  if (session.backend != &SQLITE_BACKEND || pace == STATISTICS_AT_ONCE) {
    return db_run(session, "ANALYZE", {}, nullptr, error) == DB_OK;
  }
  DbRows steps;
  if (db_run(session, SQLITE_STEPS, {}, &steps, error) != DB_OK) return false;
  for (const std::vector<std::string>& step : steps) {
    // A name of the schema's own, quoted as an identifier (no parameter can name one).
    if (db_run(session, "ANALYZE \"" + step[0] + "\"", {}, nullptr, error) != DB_OK) return false;
  }
  return true;
}
}  // namespace

StoreStatus store_gather_statistics(Store* store, StatisticsPace pace, std::string* error) {
  store->runs_unanalysed = 0;  // a failed gathering is tried again after as many runs
  WITH_CONNECTION(lease, store, error);
  const DbSession& session = lease.session();
  DbRows rows;
  if (!gather(session, pace, error) ||
      db_run(session, "SELECT COALESCE(MAX(id), 0) FROM runs", {}, &rows, error) != DB_OK) {
    return STORE_ERROR;
  }
  store->runs_analysed = std::stoll(rows[0][0]);
  // ANALYZE has its own connection read them; a SQLite connection reads them once, on opening.
  if (session.backend == &SQLITE_BACKEND) lease.renew_others();
  return STORE_OK;
}

void store_reread_statistics(Store* store) {
  std::string error;
  // Never to open a file put in the place of the one served, nor fail to open a deleted one.
  if (store->pool.backend == &SQLITE_BACKEND && database_file_in_place(store->file, &error)) {
    pool_renew(&store->pool);
  }
}

void store_count_new_runs(Store* store, int64_t added) {
  if (store->pool.backend != &SQLITE_BACKEND) return;  // PostgreSQL's autovacuum analyses
  const int64_t due = std::max(STATISTICS_EVERY_RUNS, store->runs_analysed / STATISTICS_GROWTH);
  // Only the call that reaches the count gathers; the others go on.
  const int64_t before = store->runs_unanalysed.fetch_add(added);
  if (before >= due || before + added < due) return;
  std::string error;
  if (store_gather_statistics(store, STATISTICS_STEPWISE, &error) != STORE_OK) {
    write_log_line(stderr, "vant-archive: warning: the planner's statistics: " + error);
  }
}
