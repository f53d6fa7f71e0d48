// The SQLite backend: one database file in WAL mode (the store makes a new one).
#include <errno.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <unordered_map>

#include "db.h"

struct DbConnection {
  sqlite3* db = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements;
};

namespace {
// A writer waits this long for another connection's transaction before giving up.
constexpr int BUSY_TIMEOUT_MS = 30000;

// In WAL mode a commit is in the log, in the system's file cache, before the upload is
// acknowledged: a killed or crashed server loses no acknowledged run. The synchronous setting
// says when the log reaches the disk (see CommitSync).
constexpr const char* SETUP[2] = {
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;",
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;"};

std::string message_of(sqlite3* db, const char* what) {
  return std::string(what) + ": " + sqlite3_errmsg(db);
}

void sqlite_disconnect(DbConnection* connection) {
  for (auto& entry : connection->statements) sqlite3_finalize(entry.second);
  sqlite3_close_v2(connection->db);
  delete connection;
}

DbConnection* sqlite_connect(const std::string& target, CommitSync sync, std::string* error) {
  auto* connection = new DbConnection;
  const int opened = sqlite3_open_v2(target.c_str(), &connection->db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite opens a file it may not write (its mode, a read-only mount) for reading alone.
  const bool read_only = opened == SQLITE_OK && sqlite3_db_readonly(connection->db, "main") == 1;
  if (opened != SQLITE_OK || read_only ||
      sqlite3_busy_timeout(connection->db, BUSY_TIMEOUT_MS) != SQLITE_OK ||
      sqlite3_exec(connection->db, SETUP[sync], nullptr, nullptr, nullptr) != SQLITE_OK) {
    *error = read_only        ? target + " is read-only: the archive writes to its database"
             : connection->db ? message_of(connection->db, target.c_str())
                              : "cannot open " + target;
    sqlite_disconnect(connection);
    return nullptr;
  }
  return connection;
}

// The statement for sql, prepared on first use and kept.
sqlite3_stmt* statement_for(DbConnection* connection, const std::string& sql, std::string* error) {
  auto found = connection->statements.find(sql);
  if (found != connection->statements.end()) return found->second;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(connection->db, sql.c_str(), static_cast<int>(sql.size()),
                         SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
    *error = message_of(connection->db, "prepare");
    return nullptr;
  }
  connection->statements.emplace(sql, statement);
  return statement;
}

bool bind(sqlite3_stmt* statement, const Param* params, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "$%d", i + 1);
    const int index = sqlite3_bind_parameter_index(statement, name);
    if (index == 0) continue;  // a parameter the statement does not use
    const Param& p = params[i];
    int bound = SQLITE_OK;
    switch (p.type) {
      case PARAM_INT:
        bound = sqlite3_bind_int64(statement, index, p.integer);
        break;
      case PARAM_REAL:
        bound = sqlite3_bind_double(statement, index, p.real);
        break;
      case PARAM_TEXT:
        bound = sqlite3_bind_text64(statement, index, p.bytes.data(), p.bytes.size(), SQLITE_STATIC,
                                    SQLITE_UTF8);
        break;
      case PARAM_BLOB:
        bound =
            sqlite3_bind_blob64(statement, index, p.bytes.data(), p.bytes.size(), SQLITE_STATIC);
        break;
    }
    if (bound != SQLITE_OK) return false;
  }
  return true;
}

std::string cell_of(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT: {
      char text[32];
      std::snprintf(text, sizeof text, "%.17g", sqlite3_column_double(statement, column));
      return text;
    }
    case SQLITE_NULL:
      return {};
    default: {
      const void* bytes = sqlite3_column_blob(statement, column);
      const int size = sqlite3_column_bytes(statement, column);
      return bytes ? std::string(static_cast<const char*>(bytes), size) : std::string();
    }
  }
}

DbStatus sqlite_run(DbConnection* connection, const std::string& sql, const Param* params,
                    int32_t param_count, DbRows* rows, std::string* error) {
  sqlite3_stmt* statement = statement_for(connection, sql, error);
  if (!statement) return DB_ERROR;
  if (!bind(statement, params, param_count)) {
    *error = message_of(connection->db, "bind");
    sqlite3_reset(statement);
    return DB_ERROR;
  }
  if (rows) rows->clear();
  int step;
  errno = 0;  // what is left here after the steps is theirs
  while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
    if (!rows) continue;
    const int columns = sqlite3_column_count(statement);
    std::vector<std::string>& row = rows->emplace_back();
    for (int c = 0; c < columns; ++c) row.push_back(cell_of(statement, c));
  }
  // The call that failed a write left its reason here; SQLite's "disk I/O error" leaves out
  // the one an administrator must know of, a file system made read-only under the server (as
  // the system does on a disk error).
  const bool read_only_system = errno == EROFS;
  const int extended = sqlite3_extended_errcode(connection->db);
  const DbStatus status = step == SQLITE_DONE                    ? DB_OK
                          : extended == SQLITE_CONSTRAINT_UNIQUE ? DB_CONFLICT
                                                                 : DB_ERROR;
  if (status != DB_OK) *error = message_of(connection->db, "step");
  if (status != DB_OK && read_only_system) *error += " (its file system is read-only)";
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return status;
}
}  // namespace

const DbBackend SQLITE_BACKEND = {
    "SQLite",
    sqlite_connect,
    sqlite_disconnect,
    sqlite_run,
    "BEGIN IMMEDIATE",  // takes the write lock at once: no deadlock when a reader turns writer
    "SELECT name FROM pragma_table_info($1)",
    nullptr,
    nullptr,
    nullptr,
    {"INTEGER PRIMARY KEY AUTOINCREMENT", "INTEGER", "REAL", "BLOB"}};
