// The store as a whole: opened on a database of either backend and brought to the current
// schema, its backend and found version, its backup, and closing it.
#include "store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "log_line.h"
#include "migrate.h"
#include "store_handle.h"

namespace {
// Whether target names a PostgreSQL database rather than a SQLite file.
bool postgres_target(const std::string& target) {
  // rfind from position 0 can match only at the start, so this is a prefix test. It is
  // case-sensitive, and whatever fails it is taken as a SQLite file path.
  return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0;
}
}  // namespace

bool store_target_holds_password(const std::string& target) {
  return postgres_target(target) && postgres_target_holds_password(target);
}

Store* store_open(const std::string& target, StoreUse use, int32_t connections, CommitSync sync,
                  std::string* error) {
  const bool postgres = postgres_target(target);
  // Owned by this function until it returns: each failure below goes through store_close, which
  // frees it.
  auto* store = new Store;
  store->pool.backend = postgres ? &POSTGRES_BACKEND : &SQLITE_BACKEND;
  store->pool.target = target;
  // A count of zero or less becomes 1, since the migration below already needs a connection.
  store->pool.most_connections = connections < 1 ? 1 : connections;
  store->pool.sync = sync;
  // A PostgreSQL target skips this step and leaves store->file as constructed. For SQLite the file
  // is opened before the pool's first connection, and a failure here means no lease is attempted.
  bool ok = postgres ||
            database_file_open(target, use == STORE_SERVE, use == STORE_SERVE, &store->file, error);
  if (ok) {
    // The lease lives only in this block, so it has ended before store_close can close the pool it
    // came from.
    Lease lease(&store->pool, error);
    ok = lease.ok() && migrate(lease.session(), &store->found_version, error);
  }
  if (!ok) {
    store_close(store);
    return nullptr;
  }
  const std::string exposure = database_file_exposure(store->file);
  if (!exposure.empty()) write_log_line(stderr, "vant-archive: warning: " + exposure);
  return store;
}

// Also called by store_open on a store that is only partly opened. No other thread may still be
// using the store, which is freed here.
void store_close(Store* store) {
  pool_close(&store->pool);
  database_file_close(&store->file);  // after the connections, whose locks it would drop
  delete store;
}

bool store_writable(Store* store, std::string* error) {
  if (database_file_in_place(store->file, error)) return true;
  // exchange returns the previous value, so when several threads find the file displaced at once,
  // one of them logs it. Every caller still gets false and the reason.
  if (!store->told_displaced.exchange(true)) {
    write_log_line(stderr, "vant-archive: " + *error);
  }
  return false;
}

const char* store_backend(const Store* store) {
  return store->pool.backend->name;
}
int32_t store_found_version(const Store* store) {
  return store->found_version;
}

StoreStatus store_backup(Store* store, const std::string& destination, std::string* error) {
  if (store->pool.backend != &SQLITE_BACKEND) {
    *error = "a PostgreSQL archive is copied with pg_dump, not by this command";
    return STORE_ERROR;
  }
  WITH_CONNECTION(lease, store, error);
  bool created = false;
  // created separates a file made by this call from one that was there before; both the check
  // below and the cleanup at the end depend on it.
  if (!create_private_file(destination, &created, error)) return STORE_ERROR;
  struct stat existing {};
  // An empty file passes, since VACUUM INTO accepts one; a single byte in it is enough to refuse.
  if (!created && stat(destination.c_str(), &existing) == 0 && existing.st_size > 0) {
    *error = destination +
             " exists already, and a backup never overwrites a file: name a new one, or move "
             "that one away first";
    return STORE_ERROR;
  }
  if (db_run(lease.session(), "VACUUM INTO $1", {text_param(destination)}, nullptr, error) ==
      DB_OK) {
    return STORE_OK;
  }
  // Removes a partial copy only if this call made the file; an empty file the caller supplied
  // stays in place.
  if (created) unlink(destination.c_str());
  return STORE_ERROR;
}
