// The schema's version kept in the database itself, and the steps run from it to the current one.
#include "migrate.h"

#include "columns.h"
#include "schema.h"

namespace {
// The key of the lock that one process at a time upgrades the schema under ("VANT").
constexpr int64_t SCHEMA_LOCK_KEY = 0x56414E54;

// migrate's work, done under its lock.
bool migrate_steps(const DbSession& session, int32_t* found, std::string* error) {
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
}  // namespace

bool migrate(const DbSession& session, int32_t* found, std::string* error) {
  const DbBackend& backend = *session.backend;
  if (backend.lock_schema &&
      db_run(session, backend.lock_schema, {int_param(SCHEMA_LOCK_KEY)}, nullptr, error) != DB_OK) {
    return false;
  }
  const bool ok = migrate_steps(session, found, error);
  std::string unlocking;
  const bool unlocked =
      !backend.unlock_schema || db_run(session, backend.unlock_schema, {int_param(SCHEMA_LOCK_KEY)},
                                       nullptr, ok ? error : &unlocking) == DB_OK;
  return ok && unlocked;
}
