// What a Store is inside: the pool of connections to its database, a SQLite database's file and
// the version found there.
#ifndef VANT_STORE_HANDLE_H
#define VANT_STORE_HANDLE_H

#include <atomic>
#include <cstdint>

#include "database_file.h"
#include "pool.h"
#include "store.h"

struct Store {
  Pool pool;
  DatabaseFile file;                        // of a SQLite database
  int32_t found_version = 0;                // the schema's version on opening, before any upgrade
  std::atomic<bool> told_displaced{false};  // the log has the line saying the file was replaced
  std::atomic<int64_t> runs_unanalysed{0};  // runs added since the statistics were gathered
  std::atomic<int64_t> runs_analysed{0};    // the runs' highest id then
};

/*
** When a SQLite store gathers its statistics again, stepwise: once the runs it added since
** the last gathering are a STATISTICS_GROWTH-th of the runs then, and at least
** STATISTICS_EVERY_RUNS. The plans turn on the spread of the runs' texts and flags, which a
** growing archive's few new runs hardly move; a gathering costs about 2 ms a thousand runs
** (0.33 to 0.40 s at 200,000), so at a million it comes every 250,000 runs, 2 s in steps.
*/
constexpr int64_t STATISTICS_EVERY_RUNS = 1000;
constexpr int64_t STATISTICS_GROWTH = 4;

/*
** Counts added new runs, and gathers a SQLite store's statistics stepwise when they make them
** due (a failure is logged on stderr: the runs are stored, the old statistics still serve).
*/
void store_count_new_runs(Store* store, int64_t added);

/*
** Whether a write may begin: false with the reason when a SQLite database's file was deleted or
** replaced after opening (the first time, also a line on stderr, the server's log).
*/
bool store_writable(Store* store, std::string* error);

// The lease's connection, or STORE_ERROR from the calling function when none could be opened.
// lease is the name the macro declares, which parentheses would not be.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define WITH_CONNECTION(lease, store, error) \
  Lease lease(&(store)->pool, error);        \
  if (!lease.ok()) return STORE_ERROR
// NOLINTEND(bugprone-macro-parentheses)

#endif
