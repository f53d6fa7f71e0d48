// Databases of every schema the archive has released, built from the statements each release
// ran and holding runs, opened by today's store on both backends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "archive_test_support.h"
#include "backend_test.h"
#include "db.h"
#include "results_edits.h"
#include "schema.h"
#include "secrets.h"
#include "store.h"

namespace {
using Statements = std::vector<std::string>;

// The statements of each step as its release ran them; @ID, @INT, @REAL and @BLOB stand for the
// backend's types. The steps' own code (filling the search keys) is written in SQL here, the
// texts being ASCII.
const Statements VERSION_1 = {
    "CREATE TABLE runs (id @ID, content_hash TEXT NOT NULL UNIQUE, received @INT NOT NULL,"
    " hidden @INT NOT NULL DEFAULT 0, withdraw_hash TEXT NOT NULL, file @BLOB NOT NULL,"
    " public_file @BLOB NOT NULL, net_zelts @REAL NOT NULL, net_in_trailer @INT NOT NULL,"
    " copies @INT NOT NULL, ranks @INT NOT NULL, kernels @INT NOT NULL, hosts @INT NOT NULL,"
    " point_count @INT NOT NULL, largest_count @INT NOT NULL, peak_zelts @REAL NOT NULL,"
    " date_taken TEXT NOT NULL, model TEXT NOT NULL, operating_system TEXT NOT NULL,"
    " processor TEXT NOT NULL, name TEXT NOT NULL, address TEXT NOT NULL, email TEXT NOT NULL,"
    " verification TEXT NOT NULL)",
    "CREATE INDEX runs_by_net ON runs (net_zelts, id)",
    "CREATE INDEX runs_by_date ON runs (received, id)"};
const char* const FILL_KEYS =
    "UPDATE runs SET processor_key = LOWER(processor), system_key = LOWER(operating_system)";
// Version 2 as the first release ran it: the search keys only, the files left in runs.
const Statements FIRST_VERSION_2 = {
    "ALTER TABLE runs ADD COLUMN processor_key TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE runs ADD COLUMN system_key TEXT NOT NULL DEFAULT ''", FILL_KEYS};
const Statements VERSION_2 = {
    "CREATE TABLE run_files (run_id @INT PRIMARY KEY REFERENCES runs (id) ON DELETE CASCADE,"
    " file @BLOB NOT NULL, public_file @BLOB NOT NULL, verification TEXT NOT NULL)",
    "INSERT INTO run_files (run_id, file, public_file, verification)"
    " SELECT id, file, public_file, verification FROM runs",
    "ALTER TABLE runs DROP COLUMN file",
    "ALTER TABLE runs DROP COLUMN public_file",
    "ALTER TABLE runs DROP COLUMN verification",
    "ALTER TABLE runs ADD COLUMN processor_key TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE runs ADD COLUMN system_key TEXT NOT NULL DEFAULT ''",
    "DROP INDEX runs_by_net",
    "DROP INDEX runs_by_date",
    "CREATE INDEX runs_by_net ON runs (hidden, net_zelts, id)",
    "CREATE INDEX runs_by_date ON runs (hidden, received, id)",
    "CREATE INDEX runs_by_kind ON runs (hidden, copies, ranks)",
    FILL_KEYS};
const Statements PAGES_INDEXES = {
    "CREATE INDEX runs_by_peak ON runs (hidden, peak_zelts, id)",
    "CREATE INDEX runs_by_machine ON runs (model, processor, received, id)"};
const Statements SEARCH_KEYS = {
    "CREATE TABLE search_keys (id @ID, key TEXT NOT NULL UNIQUE)",
    "INSERT INTO search_keys (key) SELECT processor_key FROM runs UNION SELECT system_key FROM "
    "runs",
    "ALTER TABLE runs ADD COLUMN processor_key_id @INT NOT NULL DEFAULT 0",
    "ALTER TABLE runs ADD COLUMN system_key_id @INT NOT NULL DEFAULT 0",
    "UPDATE runs SET"
    " processor_key_id = (SELECT id FROM search_keys WHERE key = runs.processor_key),"
    " system_key_id = (SELECT id FROM search_keys WHERE key = runs.system_key)",
    "ALTER TABLE runs DROP COLUMN processor_key",
    "ALTER TABLE runs DROP COLUMN system_key"};
// The search keys' indexes as first released, then as widened to count two filters at once.
const Statements NARROW_KEY_INDEXES = {
    "CREATE INDEX runs_by_processor ON runs (processor_key_id, hidden)",
    "CREATE INDEX runs_by_system ON runs (system_key_id, hidden)"};
const Statements WIDE_KEY_INDEXES = {
    "CREATE INDEX runs_by_processor ON runs"
    " (processor_key_id, hidden, system_key_id, copies, ranks)",
    "CREATE INDEX runs_by_system ON runs (system_key_id, hidden, processor_key_id, copies, ranks)"};

// The runs stored in each released database.
constexpr int RUNS = 3;
std::string public_file(int n);

// Version 6's hashes: each run known by its public file's, as the step's code sets them.
const Statements PUBLIC_HASHES = [] {
  Statements statements;
  for (int n = 1; n <= RUNS; ++n) {
    statements.push_back("UPDATE runs SET content_hash = '" + sha256_hex(public_file(n)) +
                         "' WHERE id = " + std::to_string(n));
  }
  return statements;
}();

// A database as one release left it: the steps it ran, in order, after the first.
struct Released {
  const char* name;
  std::vector<const Statements*> steps;
  int32_t version;
  // The version from which today's steps, unchanged since their release, ran after those
  // statements (with their own code) up to version; 0: none.
  int32_t today_from = 0;
};
const Released RELEASED[] = {
    {"version 1", {}, 1},
    {"the first release's version 2, files left in runs", {&FIRST_VERSION_2}, 2},
    {"version 2", {&VERSION_2}, 2},
    {"version 3, the pages' indexes", {&VERSION_2, &PAGES_INDEXES}, 3},
    {"version 3, the search keys first released",
     {&VERSION_2, &SEARCH_KEYS, &NARROW_KEY_INDEXES},
     3},
    {"version 3, the search keys widened", {&VERSION_2, &SEARCH_KEYS, &WIDE_KEY_INDEXES}, 3},
    {"version 4", {&VERSION_2, &PAGES_INDEXES, &SEARCH_KEYS, &WIDE_KEY_INDEXES}, 4},
    {"the first release's version 2 upgraded to 4 without its files moved",
     {&FIRST_VERSION_2, &PAGES_INDEXES, &SEARCH_KEYS, &WIDE_KEY_INDEXES},
     4},
    {"version 5", {&VERSION_2, &PAGES_INDEXES, &SEARCH_KEYS, &WIDE_KEY_INDEXES}, 5},
    {"version 6", {&VERSION_2, &PAGES_INDEXES, &SEARCH_KEYS, &WIDE_KEY_INDEXES, &PUBLIC_HASHES}, 6},
    {"version 7",
     {&VERSION_2, &PAGES_INDEXES, &SEARCH_KEYS, &WIDE_KEY_INDEXES, &PUBLIC_HASHES},
     7,
     6},
    {"version 8",
     {&VERSION_2, &PAGES_INDEXES, &SEARCH_KEYS, &WIDE_KEY_INDEXES, &PUBLIC_HASHES},
     8,
     6},
    {"version 9",
     {&VERSION_2, &PAGES_INDEXES, &SEARCH_KEYS, &WIDE_KEY_INDEXES, &PUBLIC_HASHES},
     9,
     6},
    {"version 10",
     {&VERSION_2, &PAGES_INDEXES, &SEARCH_KEYS, &WIDE_KEY_INDEXES, &PUBLIC_HASHES},
     10,
     6},
    {"version 12",
     {&VERSION_2, &PAGES_INDEXES, &SEARCH_KEYS, &WIDE_KEY_INDEXES, &PUBLIC_HASHES},
     12,
     6},
    {"version 13",
     {&VERSION_2, &PAGES_INDEXES, &SEARCH_KEYS, &WIDE_KEY_INDEXES, &PUBLIC_HASHES},
     13,
     6},
};

// The released database at version.
const Released& released_at(int32_t version) {
  return *std::find_if(std::begin(RELEASED), std::end(RELEASED),
                       [version](const Released& r) { return r.version == version; });
}

// text with the backend's types in place of the tokens.
std::string in_types(std::string text, Backend backend) {
  const struct {
    const char *token, *sqlite, *postgres;
  } types[] = {{"@ID", "INTEGER PRIMARY KEY AUTOINCREMENT",
                "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"},
               {"@INT", "INTEGER", "BIGINT"},
               {"@REAL", "REAL", "DOUBLE PRECISION"},
               {"@BLOB", "BLOB", "BYTEA"}};
  for (const auto& t : types) {
    for (size_t at = text.find(t.token); at != std::string::npos; at = text.find(t.token, at)) {
      text.replace(at, std::strlen(t.token), backend == POSTGRES ? t.postgres : t.sqlite);
    }
  }
  return text;
}

// bytes as a blob literal of the backend.
std::string blob_literal(const std::string& bytes, Backend backend) {
  std::string hex;
  for (unsigned char c : bytes) {
    const char digits[] = "0123456789abcdef";
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return backend == POSTGRES ? "'\\x" + hex + "'::bytea" : "X'" + hex + "'";
}

// Stored run n's files and texts, unlike every other run's.
std::string original_file(int n) {
  static const char bytes[] = "file \r\n\0\xFF with answers ";  // a NUL and a byte of no text
  return std::string(bytes, sizeof bytes - 1) + std::to_string(n);
}
std::string public_file(int n) {
  return "public file " + std::to_string(n);
}
std::string processor(int n) {
  return "AMD EPYC Rev " + std::to_string(n);
}
constexpr int HIDDEN_RUN = 2;

// Runs the statements on target; false with error at the first that fails.
bool run_all(const std::string& target, Backend backend, const Statements& statements,
             std::string* error) {
  for (const std::string& statement : statements) {
    if (!run_sql(target, in_types(statement, backend), error)) return false;
  }
  return true;
}

// The statements that make a database of version 1 at version, holding runs from first to last
// (run n hidden when hidden is n), each with files made by file_of and public_of.
Statements first_schema(int32_t version, int last, int hidden, std::string (*file_of)(int),
                        std::string (*public_of)(int), Backend backend) {
  Statements statements = VERSION_1;
  statements.push_back("CREATE TABLE schema_version (version INTEGER NOT NULL)");
  statements.push_back("INSERT INTO schema_version VALUES (" + std::to_string(version) + ")");
  for (int n = 1; n <= last; ++n) {
    statements.push_back(
        "INSERT INTO runs (content_hash, received, hidden, withdraw_hash, file, public_file,"
        " net_zelts, net_in_trailer, copies, ranks, kernels, hosts, point_count, largest_count,"
        " peak_zelts, date_taken, model, operating_system, processor, name, address, email,"
        " verification) VALUES ('h" +
        std::to_string(n) + "', " + std::to_string(1700000000 + n) + ", " +
        (n == hidden ? "1" : "0") + ", 'w', " + blob_literal(file_of(n), backend) + ", " +
        blob_literal(public_of(n), backend) + ", " + std::to_string(n * 10) +
        ".5, 1, 1, 1, 1, 0, 40, 1000, 20.25, 'd', 'M', 'Linux', '" + processor(n) +
        "', 'N', 'A', 'E', '{\"run\":" + std::to_string(n) + "}')");
  }
  return statements;
}

// Builds the released database at target: its schema's steps with the runs stored between the
// first and the rest, as a database in use would have them, their public files made by public_of.
bool build(const Released& released, const std::string& target, Backend backend, std::string* error,
           std::string (*public_of)(int) = public_file) {
  if (!run_all(target, backend,
               first_schema(released.version, RUNS, HIDDEN_RUN, original_file, public_of, backend),
               error)) {
    return false;
  }
  for (const Statements* step : released.steps) {
    if (!run_all(target, backend, *step, error)) return false;
  }
  if (released.today_from == 0) return true;
  const DbBackend& db = backend == POSTGRES ? POSTGRES_BACKEND : SQLITE_BACKEND;
  DbConnection* connection = db.connect(target, COMMIT_SYNC_NORMAL, error);
  if (connection == nullptr) return false;
  bool ok = true;
  for (int32_t version = released.today_from; ok && version < released.version; ++version) {
    ok = run_schema_step(version, DbSession{&db, connection}, error);
  }
  db.disconnect(connection);
  return ok;
}

std::vector<int64_t> ids_of(Store* store, const ListQuery& query) {
  std::vector<RunSummary> runs;
  int64_t total = 0;
  std::string error;
  EXPECT_EQ(store_list_runs(store, &query, &runs, &total, &error), STORE_OK) << error;
  std::vector<int64_t> ids;
  for (const RunSummary& run : runs) ids.push_back(run.id);
  return ids;
}

// A run sent after the upgrade, with run n's texts.
NewRun later_run(int n) {
  return NewRun{"h" + std::to_string(n),
                1700000000 + n,
                "w",
                "file",
                "public",
                40.5,
                true,
                1,
                1,
                1,
                0,
                40,
                1000,
                20.25,
                "d",
                "M",
                "Linux",
                processor(n),
                "N",
                "A",
                "E",
                "{}",
                {},
                {}};
}

// The database's shape, read through the backend: every table's columns in order and every
// index's definition.
DbRows shape_of(const std::string& target, Backend backend) {
  const DbBackend& db = backend == POSTGRES ? POSTGRES_BACKEND : SQLITE_BACKEND;
  const char* const queries[] = {
      backend == POSTGRES
          ? "SELECT table_name, column_name, data_type FROM information_schema.columns"
            " WHERE table_schema = current_schema() ORDER BY table_name, ordinal_position"
          : "SELECT m.name, p.name, p.type FROM sqlite_master m, pragma_table_info(m.name) p"
            " WHERE m.type = 'table' ORDER BY m.name, p.cid",
      backend == POSTGRES
          ? "SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = current_schema()"
            " ORDER BY indexname"
          : "SELECT name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name"};
  std::string error;
  DbConnection* connection = db.connect(target, COMMIT_SYNC_NORMAL, &error);
  EXPECT_NE(connection, nullptr) << error;
  DbRows shape;
  for (const char* query : queries) {
    DbRows rows;
    EXPECT_EQ(db.run(connection, query, nullptr, 0, &rows, &error), DB_OK) << error;
    shape.insert(shape.end(), rows.begin(), rows.end());
  }
  if (connection) db.disconnect(connection);
  return shape;
}

class StoreUpgradeTest : public testing::TestWithParam<Backend> {};
}  // namespace

// Whatever release made the database, every run's summary, files and report read back after the
// upgrade, its search keys find it, the hash of its public file names it, a new run goes in beside
// them and nothing is left to upgrade.
TEST_P(StoreUpgradeTest, BringsEveryReleasedSchemaToTheCurrentOneKeepingEveryRun) {
  const std::string new_target = fresh_database(GetParam());
  std::string new_error;
  Store* new_store = store_open(new_target, STORE_SERVE, 1, COMMIT_SYNC_NORMAL, &new_error);
  ASSERT_NE(new_store, nullptr) << new_error;
  store_close(new_store);
  const DbRows new_shape = shape_of(new_target, GetParam());
  for (const Released& released : RELEASED) {
    SCOPED_TRACE(released.name);
    const std::string target = fresh_database(GetParam());
    std::string error;
    ASSERT_TRUE(build(released, target, GetParam(), &error)) << error;
    Store* store = store_open(target, STORE_TOOL, 2, COMMIT_SYNC_NORMAL, &error);
    ASSERT_NE(store, nullptr) << error;
    EXPECT_EQ(store_found_version(store), released.version);
    for (int n = 1; n <= RUNS; ++n) {
      RunSummary summary;
      std::string file, verification, original;
      ASSERT_EQ(store_get_run(store, n, true, &summary, &file, &verification, &error), STORE_OK)
          << n << ": " << error;
      EXPECT_EQ(summary.net_zelts, n * 10 + 0.5);
      EXPECT_EQ(summary.hidden, n == HIDDEN_RUN);
      EXPECT_EQ(summary.processor, processor(n));
      EXPECT_EQ(file, public_file(n));
      EXPECT_EQ(verification, "{\"run\":" + std::to_string(n) + "}");
      ASSERT_EQ(store_get_original(store, n, &original, &error), STORE_OK) << error;
      EXPECT_EQ(original, original_file(n));
      int64_t found = 0;
      EXPECT_EQ(store_find_hash(store, sha256_hex(public_file(n)), &found, &error), STORE_OK);
      EXPECT_EQ(found, n);
      EXPECT_EQ(store_find_hash(store, "h" + std::to_string(n), &found, &error), STORE_NOT_FOUND);
    }
    const NewRun later = later_run(RUNS + 1);
    int64_t id = 0;
    ASSERT_EQ(store_add_run(store, &later, &id, &error), STORE_OK) << error;
    const ListQuery query{ORDER_NET, false, 0,  100,   0,  0,  "epyc REV", "linux",
                          false,     false, {}, false, {}, {}, false};
    EXPECT_EQ(ids_of(store, query), (std::vector<int64_t>{id, 3, 1}));
    ListQuery by_model = query;  // the model's keys were filled from the old rows
    by_model.model_text = "m";
    EXPECT_EQ(ids_of(store, by_model), (std::vector<int64_t>{id, 3, 1}));
    by_model.model_text = "linux";
    EXPECT_EQ(ids_of(store, by_model), std::vector<int64_t>{});
    const std::pair<int64_t, int64_t> ranks[] = {
        {id, 1}, {3, 2}, {1, 3}};  // the stored ones counted
    for (const auto& [run, rank] : ranks) {
      RunStanding standing;
      ASSERT_EQ(store_read_standing(store, run, &standing, &error), STORE_OK) << error;
      EXPECT_EQ(standing.rank_all, rank) << run;
      EXPECT_EQ(standing.of_all, 3) << run;
      EXPECT_EQ(standing.rank_group, 1) << run;
    }
    // A stored run deleted for good leaves its file's hash behind.
    ASSERT_EQ(store_delete_run(store, 3, RUN_DELETED_FOR_GOOD, &error), STORE_OK) << error;
    EXPECT_EQ(store_find_deleted(store, sha256_hex(public_file(3)), &error), STORE_OK) << error;
    store_close(store);
    store = store_open(target, STORE_TOOL, 1, COMMIT_SYNC_NORMAL, &error);
    ASSERT_NE(store, nullptr) << error;
    EXPECT_EQ(store_found_version(store), SCHEMA_VERSION);
    store_close(store);
    EXPECT_EQ(shape_of(target, GetParam()), new_shape);  // every table, column and index
  }
}

// A database of the first schema, with its rows, is brought to the current one on opening.
TEST_P(StoreUpgradeTest, UpgradesTheFirstSchemaInPlaceKeepingEveryRow) {
  const std::string target = fresh_database(GetParam());
  std::string error;
  const auto line_end = [](int) { return std::string("\r\n"); };
  ASSERT_TRUE(
      run_all(target, GetParam(), first_schema(1, 3, 0, line_end, line_end, GetParam()), &error))
      << error;

  Store* store = store_open(target, STORE_TOOL, 2, COMMIT_SYNC_NORMAL, &error);
  ASSERT_NE(store, nullptr) << error;
  EXPECT_EQ(store_found_version(store), 1);
  ListQuery q{ORDER_NET, false, 0, 100, 0, 0, {}, {}, false, false, {}, false, {}, {}, false};
  EXPECT_EQ(ids_of(store, q), (std::vector<int64_t>{3, 2, 1}));
  q.processor_text = "epyc rev 2";  // the search keys were filled from the old rows
  EXPECT_EQ(ids_of(store, q), std::vector<int64_t>{2});
  q.processor_text = "EPYC";
  q.system_text = "linux";
  EXPECT_EQ(ids_of(store, q), (std::vector<int64_t>{3, 2, 1}));
  const NewRun later = later_run(4);  // a new run takes the keys the old ones left
  int64_t id = 0;
  ASSERT_EQ(store_add_run(store, &later, &id, &error), STORE_OK) << error;
  EXPECT_EQ(ids_of(store, q), (std::vector<int64_t>{id, 3, 2, 1}));
  RunSummary summary;
  std::string file, verification;
  ASSERT_EQ(store_get_run(store, 2, false, &summary, &file, &verification, &error), STORE_OK);
  EXPECT_EQ(summary.net_zelts, 20.5);
  EXPECT_EQ(file, "\r\n");
  store_close(store);
  store = store_open(target, STORE_TOOL, 2, COMMIT_SYNC_NORMAL,
                     &error);  // opened again: nothing left to upgrade
  ASSERT_NE(store, nullptr) << error;
  EXPECT_EQ(store_found_version(store), SCHEMA_VERSION);
  store_close(store);
}

// Runs stored apart because their files as sent differed, though their public files are one: the
// answers guessed wrong, and the public file sent back as it is, whose old hash is the public
// one. The lowest run takes the public file's hash; the others stay, and an upload of that file
// is the lowest's.
TEST_P(StoreUpgradeTest, NamesRunsOfOnePublicFileByTheLowest) {
  const auto shared = [](int) { return std::string("public file"); };
  const std::string target = fresh_database(GetParam());
  std::string error;
  const Released& version_5 = released_at(5);
  ASSERT_TRUE(build(version_5, target, GetParam(), &error, shared)) << error;
  const std::string public_hash = sha256_hex(shared(0));
  ASSERT_TRUE(
      run_sql(target, "UPDATE runs SET content_hash = '" + public_hash + "' WHERE id = 3", &error))
      << error;

  Store* store = store_open(target, STORE_TOOL, 1, COMMIT_SYNC_NORMAL, &error);
  ASSERT_NE(store, nullptr) << error;
  int64_t found = 0;
  EXPECT_EQ(store_find_hash(store, public_hash, &found, &error), STORE_OK) << error;
  EXPECT_EQ(found, 1);
  for (int n = 1; n <= RUNS; ++n) {
    std::string original;
    EXPECT_EQ(store_get_original(store, n, &original, &error), STORE_OK) << n << ": " << error;
  }
  NewRun again = later_run(RUNS + 1);
  again.content_hash = public_hash;
  EXPECT_EQ(store_add_run(store, &again, &found, &error), STORE_DUPLICATE) << error;
  EXPECT_EQ(found, 1);
  store_close(store);
}

/*
** Whatever release made the database, the upgrade (or, from version 7, its release) files each
** stored run in its processor's group and raises the marks its public file's figures raise: the
** real two-copy run is noisy and ranked, the real 64 MB run at a stated clock rate it cannot
** reach is implausible, out of the ranking and listed by the filter; the hidden run is in no
** ranking.
*/
TEST_P(StoreUpgradeTest, MarksTheStoredRunsFromTheirFiles) {
  const auto real_file = [](int n) {
    return n == 1   ? archive_fixture("two_copies.results")
           : n == 2 ? archive_fixture("one_copy.results")
                    : with_clock_rate(plot_fixture("machine.results"), "500 MHz");
  };
  for (const Released& released : RELEASED) {
    SCOPED_TRACE(released.name);
    const std::string target = fresh_database(GetParam());
    std::string error;
    ASSERT_TRUE(build(released, target, GetParam(), &error, real_file)) << error;
    Store* store = store_open(target, STORE_TOOL, 1, COMMIT_SYNC_NORMAL, &error);
    ASSERT_NE(store, nullptr) << error;
    RunStanding noisy, hidden, fast;
    ASSERT_EQ(store_read_standing(store, 1, &noisy, &error), STORE_OK) << error;
    ASSERT_EQ(store_read_standing(store, HIDDEN_RUN, &hidden, &error), STORE_OK) << error;
    ASSERT_EQ(store_read_standing(store, 3, &fast, &error), STORE_OK) << error;
    EXPECT_EQ(noisy.group_key, "amd epyc rev 1 @copies");  // a run of two copies
    EXPECT_EQ(noisy.group_name, processor(1));
    ASSERT_EQ(noisy.marks.size(), 1u);
    EXPECT_EQ(noisy.marks[0].kind, MARK_NOISY);
    EXPECT_EQ(noisy.rank_all, 1);
    EXPECT_EQ(noisy.of_all, 1);
    EXPECT_EQ(noisy.rank_group, 1);
    EXPECT_EQ(hidden.rank_all, 0);
    EXPECT_TRUE(hidden.marks.empty());
    ASSERT_EQ(fast.marks.size(), 1u);
    EXPECT_EQ(fast.marks[0].kind, MARK_TOO_FAST);
    EXPECT_EQ(fast.rank_all, 0);
    ListQuery implausible{ORDER_NET, false, 0,  100,   0,  0,  {},   {},
                          false,     true,  {}, false, {}, {}, false};
    EXPECT_EQ(ids_of(store, implausible), std::vector<int64_t>{3});
    store_close(store);
  }
}

/*
** A database as version 10 left it, with a run whose processor text imitates another's in
** Cyrillic (its key then kept the Cyrillic capital, its group of its own in the kept counts)
** and a hidden run whose times no processor can reach but which claims no clock (unmarked then):
** the upgrade puts the lookalike in the group it imitates, counts and all, and marks the other
** by today's rules.
*/
TEST_P(StoreUpgradeTest, GroupsStoredLookalikesAndMarksThemByTodaysRules) {
  const auto real_file = [](int n) {
    return n == 1   ? with_times_scaled(archive_fixture("one_copy.results"), 1.01)
           : n == 2 ? with_times_scaled(plot_fixture("machine.results"), 0.01)
                    : archive_fixture("one_copy.results");
  };
  const Released& ten = released_at(10);
  const std::string target = fresh_database(GetParam());
  std::string error;
  ASSERT_TRUE(build(ten, target, GetParam(), &error, real_file)) << error;
  const std::string lookalike = "\xD0\x90MD EPYC Rev 1";  // a Cyrillic A
  const std::string old_key = "\xD0\x90md epyc rev 1";    // released keys lowered ASCII alone
  for (const std::string& sql :
       {"UPDATE runs SET processor = '" + lookalike + "', group_key = '" + old_key +
            "' WHERE id = 3",
        "UPDATE ranked_counts SET group_key = '" + old_key + "' WHERE group_key = 'amd epyc rev 3'",
        std::string("DELETE FROM run_marks WHERE run_id = 2"),
        std::string("UPDATE runs SET implausible = 0 WHERE id = 2")}) {
    ASSERT_TRUE(run_sql(target, sql, &error)) << sql << ": " << error;
  }
  Store* store = store_open(target, STORE_TOOL, 1, COMMIT_SYNC_NORMAL, &error);
  ASSERT_NE(store, nullptr) << error;
  RunStanding first, hidden, joined;
  ASSERT_EQ(store_read_standing(store, 1, &first, &error), STORE_OK) << error;
  ASSERT_EQ(store_read_standing(store, HIDDEN_RUN, &hidden, &error), STORE_OK) << error;
  ASSERT_EQ(store_read_standing(store, 3, &joined, &error), STORE_OK) << error;
  EXPECT_EQ(joined.group_key, "amd epyc rev 1");
  EXPECT_EQ(joined.of_group, 2);
  EXPECT_EQ(first.of_group, 2);
  EXPECT_EQ(first.of_all, 2);
  EXPECT_EQ(first.rank_group + joined.rank_group, 3);  // first and second of the two
  EXPECT_TRUE(first.marks.empty());
  ASSERT_EQ(hidden.marks.size(), 1u);
  EXPECT_EQ(hidden.marks[0].kind, MARK_TOO_FAST);
  EXPECT_TRUE(joined.marks.empty());
  for (const std::string& key : {old_key, std::string("amd epyc rev 1")}) {
    const ListQuery group{ORDER_NET, false, 0,   100,   0,  0,  {},   {},
                          false,     false, key, false, {}, {}, false};
    std::vector<RunSummary> runs;
    int64_t total = 0;
    ASSERT_EQ(store_list_runs(store, &group, &runs, &total, &error), STORE_OK) << error;
    EXPECT_EQ(total, key == old_key ? 0 : 2) << key;  // the kept count
    EXPECT_EQ(runs.size(), static_cast<size_t>(total)) << key;
  }
  store_close(store);
}

/*
** A database as version 10 left it, with a run of two copies, a hidden one-copy run and a
** cluster run, grouped then with the one-copy runs: after the upgrade each kind is listed apart,
** its total from the kept counts that of its runs, and a new run counts in its kind.
*/
TEST_P(StoreUpgradeTest, ListsAndCountsEachKindOfTheStoredRunsApart) {
  const auto real_file = [](int n) {
    return n == 1   ? archive_fixture("two_copies.results")
           : n == 2 ? archive_fixture("one_copy.results")
                    : archive_fixture("cluster.results");
  };
  const Released& ten = released_at(10);
  const std::string target = fresh_database(GetParam());
  std::string error;
  ASSERT_TRUE(build(ten, target, GetParam(), &error, real_file)) << error;
  Store* store = store_open(target, STORE_TOOL, 1, COMMIT_SYNC_NORMAL, &error);
  ASSERT_NE(store, nullptr) << error;
  const auto listed = [&](ListKind kind, const std::vector<int64_t>& ids) {
    SCOPED_TRACE(KIND_NAMES[kind]);
    ListQuery query{ORDER_NET, false, 0, 100, 0, 0, {}, {}, false, false, {}, false, {}, {}, false};
    query.kind = kind;
    std::vector<RunSummary> runs;
    int64_t total = -1;
    ASSERT_EQ(store_list_runs(store, &query, &runs, &total, &error), STORE_OK) << error;
    EXPECT_EQ(total, static_cast<int64_t>(ids.size()));  // the kept count
    std::vector<int64_t> found;
    for (const RunSummary& run : runs) found.push_back(run.id);
    EXPECT_EQ(found, ids);
  };
  listed(LIST_ONE_COPY, {});  // the hidden run alone
  listed(LIST_COPIES, {1});
  listed(LIST_CLUSTER, {3});
  listed(LIST_ANY_KIND, {3, 1});
  const NewRun later = later_run(RUNS + 1);
  int64_t id = 0;
  ASSERT_EQ(store_add_run(store, &later, &id, &error), STORE_OK) << error;
  listed(LIST_ONE_COPY, {id});
  listed(LIST_COPIES, {1});
  store_close(store);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreUpgradeTest, testing::Values(SQLITE, POSTGRES),
                         backend_name);
