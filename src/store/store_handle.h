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
};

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
