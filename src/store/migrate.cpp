// The schema's version kept in the database itself, and the steps run from it to the current one.
#include "migrate.h"

#include "columns.h"
#include "schema.h"

bool migrate(const DbSession& session, int32_t* found, std::string* error) {
  DbRows rows;
  if (db_run(session, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", {},
             nullptr, error) != DB_OK ||
      db_run(session, "SELECT version FROM schema_version", {}, &rows, error) != DB_OK) {
    return false;
  }
  if (rows.empty() && db_run(session, "INSERT INTO schema_version (version) VALUES (0)", {},
                             nullptr, error) != DB_OK) {
    return false;
  }
  *found = rows.empty() ? 0 : static_cast<int32_t>(integer_of(rows[0][0]));
  if (*found > SCHEMA_VERSION) {
    *error = "the database's schema version " + std::to_string(*found) +
             " is newer than this program's " + std::to_string(SCHEMA_VERSION);
    return false;
  }
  for (int32_t version = *found; version < SCHEMA_VERSION; ++version) {
    bool ok = db_begin(session, error) && run_schema_step(version, session, error);
    ok = ok && db_run(session, "UPDATE schema_version SET version = $1", {int_param(version + 1)},
                      nullptr, error) == DB_OK;
    if (!db_finish(session, ok, error)) {
      *error = "upgrading the schema to version " + std::to_string(version + 1) + ": " + *error;
      return false;
    }
  }
  return true;
}
