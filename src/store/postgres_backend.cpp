// The PostgreSQL backend: libpq, every statement prepared once per connection.
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "db.h"

struct DbConnection {
  PGconn* pg = nullptr;
  std::unordered_map<std::string, std::string> statements;  // SQL text -> prepared name
};

namespace {
constexpr Oid BYTEA_OID = 17;
constexpr const char* UNIQUE_VIOLATION = "23505";
constexpr int TEXT_FORMAT = 0;
constexpr int BINARY_FORMAT = 1;
// Set on every new connection: no notices on stderr.
constexpr const char* QUIET = "SET client_min_messages = warning";

std::string message_of(PGconn* pg, const char* what) {
  std::string text = std::string(what) + ": " + PQerrorMessage(pg);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

void postgres_disconnect(DbConnection* connection) {
  PQfinish(connection->pg);
  delete connection;
}

DbConnection* postgres_connect(const std::string& target, CommitSync, std::string* error) {
  auto* connection = new DbConnection;
  connection->pg = PQconnectdb(target.c_str());
  if (PQstatus(connection->pg) != CONNECTION_OK) {
    *error = message_of(connection->pg, "cannot connect to PostgreSQL");
    postgres_disconnect(connection);
    return nullptr;
  }
  PQclear(PQexec(connection->pg, QUIET));
  return connection;
}

// The name of sql's prepared statement on this connection, prepared on first use.
const std::string* prepared_name(DbConnection* connection, const std::string& sql,
                                 std::string* error) {
  auto found = connection->statements.find(sql);
  if (found != connection->statements.end()) return &found->second;
  char name_text[24];  // "s" and a 64-bit count
  std::snprintf(name_text, sizeof name_text, "s%zu", connection->statements.size());
  const std::string name = name_text;
  PGresult* result = PQprepare(connection->pg, name.c_str(), sql.c_str(), 0, nullptr);
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  if (!ok) *error = message_of(connection->pg, "prepare");
  PQclear(result);
  if (!ok) return nullptr;
  return &connection->statements.emplace(sql, name).first->second;
}

std::string cell_of(const PGresult* result, int row, int column) {
  if (PQgetisnull(result, row, column)) return {};
  const char* text = PQgetvalue(result, row, column);
  if (PQftype(result, column) != BYTEA_OID)
    return std::string(text, PQgetlength(result, row, column));
  size_t size = 0;
  unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
  std::string cell(reinterpret_cast<const char*>(bytes), size);
  PQfreemem(bytes);
  return cell;
}

// postgres_run's work on the connection as it is.
DbStatus run_once(DbConnection* connection, const std::string& sql, const Param* params,
                  int32_t param_count, DbRows* rows, std::string* error) {
  const std::string* name = prepared_name(connection, sql, error);
  if (!name) return DB_ERROR;
  std::vector<std::string> numbers(param_count);
  std::vector<const char*> values(param_count);
  std::vector<int> lengths(param_count);
  std::vector<int> formats(param_count, TEXT_FORMAT);
  for (int32_t i = 0; i < param_count; ++i) {
    const Param& p = params[i];
    char text[32];
    switch (p.type) {
      case PARAM_INT:
        numbers[i] = std::to_string(p.integer);
        break;
      case PARAM_REAL:
        std::snprintf(text, sizeof text, "%.17g", p.real);
        numbers[i] = text;
        break;
      case PARAM_TEXT:
        numbers[i].assign(p.bytes.data(), p.bytes.size());
        break;
      case PARAM_BLOB:
        formats[i] = BINARY_FORMAT;
        break;
    }
    values[i] = p.type == PARAM_BLOB ? p.bytes.data() : numbers[i].c_str();
    lengths[i] = static_cast<int>(p.type == PARAM_BLOB ? p.bytes.size() : numbers[i].size());
  }
  PGresult* result = PQexecPrepared(connection->pg, name->c_str(), param_count, values.data(),
                                    lengths.data(), formats.data(), TEXT_FORMAT);
  const ExecStatusType status = PQresultStatus(result);
  DbStatus outcome = DB_OK;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    outcome = state && std::string(state) == UNIQUE_VIOLATION ? DB_CONFLICT : DB_ERROR;
    *error = message_of(connection->pg, "run");
  } else if (rows) {
    rows->clear();
    const int count = PQntuples(result);
    const int columns = PQnfields(result);
    for (int r = 0; r < count; ++r) {
      std::vector<std::string>& row = rows->emplace_back();
      for (int c = 0; c < columns; ++c) row.push_back(cell_of(result, r, c));
    }
  }
  PQclear(result);
  return outcome;
}

/*
** A connection the server dropped (restarted, or the network cut) is opened again, its prepared
** statements gone with it, so that it serves the next call. A statement sent outside a
** transaction is sent again once on the new connection (the store's are reads, or changes of
** one run that leave it as they found it when sent twice); one inside a transaction fails, the
** transaction being lost with the connection.
*/
DbStatus postgres_run(DbConnection* connection, const std::string& sql, const Param* params,
                      int32_t param_count, DbRows* rows, std::string* error) {
  const bool in_transaction = PQtransactionStatus(connection->pg) != PQTRANS_IDLE;
  const DbStatus status = run_once(connection, sql, params, param_count, rows, error);
  if (status == DB_OK || PQstatus(connection->pg) != CONNECTION_BAD) return status;
  PQreset(connection->pg);
  connection->statements.clear();
  if (PQstatus(connection->pg) != CONNECTION_OK || in_transaction) return status;
  PQclear(PQexec(connection->pg, QUIET));
  return run_once(connection, sql, params, param_count, rows, error);
}
}  // namespace

const DbBackend POSTGRES_BACKEND = {
    "PostgreSQL",
    postgres_connect,
    postgres_disconnect,
    postgres_run,
    "BEGIN",
    "SELECT column_name FROM information_schema.columns"
    " WHERE table_schema = current_schema() AND table_name = $1",
    "SELECT pg_advisory_lock($1)",
    "SELECT pg_advisory_unlock($1)",
    // two keys, a space apart from the schema's one: this lock's class, the group's hash
    "SELECT pg_advisory_xact_lock(1, hashtext($1))",
    {"BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY", "BIGINT", "DOUBLE PRECISION", "BYTEA"}};

bool postgres_target_holds_password(const std::string& target) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(target.c_str(), &error);
  PQfreemem(error);
  if (options == nullptr) return false;  // not one libpq reads: connecting says why
  bool holds = false;
  for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
    if (std::string(option->keyword) == "password" && option->val && *option->val) holds = true;
  }
  PQconninfoFree(options);
  return holds;
}
