// Running statements and transactions on a connection, whichever backend it belongs to.
#include "db.h"

// Hands each statement to the session's backend through its function pointers. A write runs as
// db_begin, then its statements through db_run, then db_finish, whose ok says whether they all
// succeeded and so chooses between COMMIT and ROLLBACK.
DbStatus db_run(const DbSession& session, const std::string& sql, const std::vector<Param>& params,
                DbRows* rows, std::string* error) {
  return session.backend->run(session.connection, sql, params.data(),
                              static_cast<int32_t>(params.size()), rows, error);
}

bool db_begin(const DbSession& session, std::string* error) {
  return db_run(session, session.backend->begin_write, {}, nullptr, error) == DB_OK;
}

bool db_finish(const DbSession& session, bool ok, std::string* error) {
  if (ok) return db_run(session, "COMMIT", {}, nullptr, error) == DB_OK;
  std::string ignored;
  db_run(session, "ROLLBACK", {}, nullptr, &ignored);
  return false;
}
