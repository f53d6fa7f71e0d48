// A database's pool of connections: opened on demand up to a most, each leased for one call.
#ifndef VANT_STORE_POOL_H
#define VANT_STORE_POOL_H

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "db.h"

// The connections to one database; share one among threads.
struct Pool {
  const DbBackend* backend;
  std::string target;        // as the backend's connect takes it
  int32_t most_connections;  // open at once, leased or idle; at least 1
  CommitSync sync;
  std::mutex mutex;
  std::condition_variable returned;  // a connection went back to idle, or a place to open one
  std::vector<DbConnection*> idle;
  int32_t open = 0;
  // Counts pool_renew's calls: a connection opened before the latest is closed when handed back.
  int64_t generation = 0;
};

// Closes the idle connections: all of them once no lease is held.
void pool_close(Pool* pool);

/*
** Has every connection open now replaced by a new one: the idle ones are closed at once, the
** leased ones when handed back. What a connection reads once and keeps, as SQLite does the
** planner's statistics, is read anew by the next. Returns the pool's new generation.
*/
int64_t pool_renew(Pool* pool);

/*
** A connection of the pool, held for one call and handed back when the lease ends. Waits for an
** idle connection, or opens one while fewer than the most are open; ok() is false (with error
** set) when that opening failed.
*/
class Lease {
 public:
  Lease(Pool* pool, std::string* error);
  ~Lease();
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  bool ok() const { return session_.connection != nullptr; }
  const DbSession& session() const { return session_; }
  // pool_renew, but for this lease's connection, which is kept: it has read what the others
  // must read anew.
  void renew_others() { generation_ = pool_renew(pool_); }

 private:
  Pool* pool_;
  DbSession session_;
  int64_t generation_;  // the pool's when the connection was opened
};

#endif
