// The one thing each database backend provides: prepared statements with parameters, run on one
// connection, their rows read back as bytes.
#ifndef VANT_DB_H
#define VANT_DB_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "schema.h"
#include "store.h"

// One parameter of a statement, written $1, $2, ... in the SQL text.
enum ParamType : int32_t { PARAM_INT, PARAM_REAL, PARAM_TEXT, PARAM_BLOB };
struct Param {
  ParamType type;
  int64_t integer;
  double real;
  std::string_view bytes;  // of a text (valid UTF-8) or a blob (any bytes)
};

inline Param int_param(int64_t value) {
  return {PARAM_INT, value, 0, {}};
}
inline Param real_param(double value) {
  return {PARAM_REAL, 0, value, {}};
}
inline Param text_param(std::string_view value) {
  return {PARAM_TEXT, 0, 0, value};
}
inline Param blob_param(std::string_view value) {
  return {PARAM_BLOB, 0, 0, value};
}

// The rows a statement returned, each cell as bytes: a number in decimal (a real to 17
// significant digits), a text or blob as stored, NULL as empty.
using DbRows = std::vector<std::vector<std::string>>;

enum DbStatus : int32_t {
  DB_OK = 0,
  DB_CONFLICT = 1,  // a unique constraint refused the row
  DB_ERROR = 2,     // anything else; the message says what
};

struct DbConnection;  // one backend's connection, used by one thread at a time

// A backend: connects to a target and runs statements on its connections.
struct DbBackend {
  const char* name;
  // Opens a connection to target (a file path or a postgresql:// URI); null with error on failure.
  // sync: when SQLite syncs its commits (PostgreSQL's server decides for itself).
  DbConnection* (*connect)(const std::string& target, CommitSync sync, std::string* error);
  void (*disconnect)(DbConnection* connection);
  /*
  ** Prepares sql once per connection (kept for later calls with the same text), binds params
  ** to $1, $2, ... and runs it; rows, when not null, receives what it returns.
  */
  DbStatus (*run)(DbConnection* connection, const std::string& sql, const Param* params,
                  int32_t param_count, DbRows* rows, std::string* error);
  const char* begin_write;  // the statement that opens a transaction that will write
  // The statement whose rows are table $1's column names (none: no such table).
  const char* column_names;
  // The statements that take and release the lock on key $1 that one connection at a time
  // holds across transactions (null: none, the backend serving one process).
  const char* lock_schema;
  const char* unlock_schema;
  // The statement that takes, until its transaction ends, the lock on processor group $1 that
  // one upload at a time holds while it judges the group's runs (null: the write transaction
  // holds the one lock there is).
  const char* lock_group;
  SchemaTypes types;  // how it spells the schema's column types
};

extern const DbBackend SQLITE_BACKEND;
extern const DbBackend POSTGRES_BACKEND;

// Whether target, a connection string or URI as libpq reads one, names a password.
bool postgres_target_holds_password(const std::string& target);

// A connection and the backend it belongs to: where a statement runs.
struct DbSession {
  const DbBackend* backend;
  DbConnection* connection;
};

// Runs sql on session with params bound to $1, $2, ...; rows, when not null, receives its rows.
DbStatus db_run(const DbSession& session, const std::string& sql, const std::vector<Param>& params,
                DbRows* rows, std::string* error);

// Opens a transaction that will write (the backend's begin_write); false with error on failure.
bool db_begin(const DbSession& session, std::string* error);

/*
** Ends the transaction db_begin opened: COMMIT when ok, else ROLLBACK (whose outcome is moot,
** error keeping what went wrong before). True when committed.
*/
bool db_finish(const DbSession& session, bool ok, std::string* error);

#endif
