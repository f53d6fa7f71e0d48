// The archive's tables, version by version, in the types of either backend: every step's
// statements and the code a step runs beside them.
#include "schema.h"

#include "columns.h"
#include "db.h"
#include "store.h"

namespace {
// @ID, @INT, @REAL and @BLOB stand for the backend's types.
const char* const VERSION_1[] = {
    "CREATE TABLE runs ("
    " id @ID,"
    " content_hash TEXT NOT NULL UNIQUE,"
    " received @INT NOT NULL,"
    " hidden @INT NOT NULL DEFAULT 0,"
    " withdraw_hash TEXT NOT NULL,"
    " file @BLOB NOT NULL,"
    " public_file @BLOB NOT NULL,"
    " net_zelts @REAL NOT NULL,"
    " net_in_trailer @INT NOT NULL,"
    " copies @INT NOT NULL,"
    " ranks @INT NOT NULL,"
    " kernels @INT NOT NULL,"
    " hosts @INT NOT NULL,"
    " point_count @INT NOT NULL,"
    " largest_count @INT NOT NULL,"
    " peak_zelts @REAL NOT NULL,"
    " date_taken TEXT NOT NULL,"
    " model TEXT NOT NULL,"
    " operating_system TEXT NOT NULL,"
    " processor TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " address TEXT NOT NULL,"
    " email TEXT NOT NULL,"
    " verification TEXT NOT NULL)",
    "CREATE INDEX runs_by_net ON runs (net_zelts, id)",
    "CREATE INDEX runs_by_date ON runs (received, id)", nullptr};

// The files move to a table of their own, so that listing and counting runs reads small rows;
// the filters get their keys, and the orders indexes that serve the public list (hidden = 0)
// without a sort.
const char* const VERSION_2[] = {
    "CREATE TABLE run_files ("
    " run_id @INT PRIMARY KEY REFERENCES runs (id) ON DELETE CASCADE,"
    " file @BLOB NOT NULL,"
    " public_file @BLOB NOT NULL,"
    " verification TEXT NOT NULL)",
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
    nullptr};

// The public list by peak figure, read in order like the others; one machine's runs (the same
// model and processor text), newest first.
const char* const VERSION_3[] = {
    "CREATE INDEX runs_by_peak ON runs (hidden, peak_zelts, id)",
    "CREATE INDEX runs_by_machine ON runs (model, processor, received, id)", nullptr};
// The distinct search keys in a table of their own, the runs referring to them: a text filter
// scans the few distinct texts, not every run, and finds the runs through their index. Each
// key's index holds every other filter's column too, so that counting the runs of two filters
// at once reads the index alone, never a run's row.
const char* const VERSION_4[] = {
    "CREATE TABLE search_keys (id @ID, key TEXT NOT NULL UNIQUE)",
    "INSERT INTO search_keys (key)"
    " SELECT processor_key FROM runs UNION SELECT system_key FROM runs",
    "ALTER TABLE runs ADD COLUMN processor_key_id @INT NOT NULL DEFAULT 0",
    "ALTER TABLE runs ADD COLUMN system_key_id @INT NOT NULL DEFAULT 0",
    "UPDATE runs SET"
    " processor_key_id = (SELECT id FROM search_keys WHERE key = runs.processor_key),"
    " system_key_id = (SELECT id FROM search_keys WHERE key = runs.system_key)",
    "ALTER TABLE runs DROP COLUMN processor_key",
    "ALTER TABLE runs DROP COLUMN system_key",
    "CREATE INDEX runs_by_processor ON runs"
    " (processor_key_id, hidden, system_key_id, copies, ranks)",
    "CREATE INDEX runs_by_system ON runs (system_key_id, hidden, processor_key_id, copies, ranks)",
    nullptr};

// A run's texts whose search keys version 2 fills.
struct KeyedRun {
  int64_t id;
  std::string processor, operating_system;
};
const Column<KeyedRun> KEYED_RUN_COLUMNS[] = {{"id", &KeyedRun::id},
                                              {"processor", &KeyedRun::processor},
                                              {"operating_system", &KeyedRun::operating_system}};

// Version 2's own code: the search keys of every stored run, which SQL alone cannot lower.
bool fill_search_keys(const DbSession& session, std::string* error) {
  DbRows rows;
  if (db_run(session, "SELECT " + column_names(KEYED_RUN_COLUMNS) + " FROM runs", {}, &rows,
             error) != DB_OK) {
    return false;
  }
  for (std::vector<std::string>& row : rows) {
    KeyedRun run;
    RowCursor cursor{&row};
    read_columns(KEYED_RUN_COLUMNS, &cursor, &run);
    if (db_run(session, "UPDATE runs SET processor_key = $2, system_key = $3 WHERE id = $1",
               {int_param(run.id), text_param(search_key(run.processor)),
                text_param(search_key(run.operating_system))},
               nullptr, error) != DB_OK) {
      return false;
    }
  }
  return true;
}

// One step: its statements, null-ended, then its own code (null: none).
struct SchemaStep {
  const char* const* statements;
  bool (*code)(const DbSession& session, std::string* error);
};

const SchemaStep STEPS[SCHEMA_VERSION] = {{VERSION_1, nullptr},
                                          {VERSION_2, fill_search_keys},
                                          {VERSION_3, nullptr},
                                          {VERSION_4, nullptr}};

void replace_all(std::string* text, const std::string& token, const char* with) {
  for (size_t at = text->find(token); at != std::string::npos; at = text->find(token, at)) {
    text->replace(at, token.size(), with);
  }
}
}  // namespace

bool run_schema_step(int32_t version, const DbSession& session, std::string* error) {
  const SchemaTypes& types = session.backend->types;
  for (const char* const* s = STEPS[version].statements; *s; ++s) {
    std::string statement = *s;
    replace_all(&statement, "@ID", types.id);
    replace_all(&statement, "@INT", types.integer);
    replace_all(&statement, "@REAL", types.real);
    replace_all(&statement, "@BLOB", types.blob);
    if (db_run(session, statement, {}, nullptr, error) != DB_OK) return false;
  }
  return !STEPS[version].code || STEPS[version].code(session, error);
}
