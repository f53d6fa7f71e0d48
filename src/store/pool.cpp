// Leasing a pool's connections, opening them on demand and keeping them for the next call.
#include "pool.h"

// Lends out connections under the pool's mutex: a Lease takes an idle one or reserves a place and
// opens one, and its end puts the connection back, or closes it if pool_renew moved the generation
// on meanwhile. The open count covers idle and leased connections and those still being opened.
// Leases and pool_renew connect and disconnect outside the mutex, so a slow server does not hold
// up other threads.
void pool_close(Pool* pool) {
  for (DbConnection* connection : pool->idle) pool->backend->disconnect(connection);
  pool->idle.clear();
}

int64_t pool_renew(Pool* pool) {
  std::vector<DbConnection*> closing;
  int64_t generation = 0;
  {
    std::lock_guard<std::mutex> lock(pool->mutex);
    generation = ++pool->generation;
    closing.swap(pool->idle);
    // Leased connections stay counted until handed back: with 5 open and 2 idle, open becomes 3.
    pool->open -= static_cast<int32_t>(closing.size());
    pool->returned.notify_all();
  }
  for (DbConnection* connection : closing) pool->backend->disconnect(connection);
  return generation;
}

Lease::Lease(Pool* pool, std::string* error)
    : pool_(pool), session_{pool->backend, nullptr}, generation_(0) {
  std::unique_lock<std::mutex> lock(pool->mutex);
  pool->returned.wait(lock,
                      [&] { return !pool->idle.empty() || pool->open < pool->most_connections; });
  generation_ = pool->generation;  // an idle connection is of it: pool_renew closed the older
  if (!pool->idle.empty()) {
    session_.connection = pool->idle.back();
    pool->idle.pop_back();
    return;
  }
  // Reserved before unlocking, so that threads connecting at once cannot together exceed
  // most_connections.
  ++pool->open;
  lock.unlock();
  session_.connection = pool->backend->connect(pool->target, pool->sync, error);
  if (!session_.connection) {
    lock.lock();
    --pool->open;
    pool->returned.notify_one();
  }
}

Lease::~Lease() {
  // A failed opening has already given its place back.
  if (!session_.connection) return;
  std::unique_lock<std::mutex> lock(pool_->mutex);
  // After renew_others the generations match, so that lease's connection is kept.
  const bool outdated = generation_ != pool_->generation;
  if (outdated) {
    --pool_->open;
  } else {
    pool_->idle.push_back(session_.connection);
  }
  pool_->returned.notify_one();
  lock.unlock();
  if (outdated) pool_->backend->disconnect(session_.connection);
}
