// The thread that has a serving archive's connections read the planner's statistics anew.
#include "statistics_keeper.h"

void keeper_start(StatisticsKeeper* keeper, Store* store, std::chrono::milliseconds period) {
  keeper->thread = std::thread([keeper, store, period] {
    std::unique_lock<std::mutex> lock(keeper->mutex);
    while (!keeper->stopped.wait_for(lock, period, [keeper] { return keeper->stopping; })) {
      store_reread_statistics(store);
    }
  });
}

void keeper_stop(StatisticsKeeper* keeper) {
  if (!keeper->thread.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(keeper->mutex);
    keeper->stopping = true;
  }
  keeper->stopped.notify_one();
  keeper->thread.join();
}
