// The thread that has a serving archive read the planner's statistics anew on a schedule.
#ifndef VANT_STATISTICS_KEEPER_H
#define VANT_STATISTICS_KEEPER_H

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "store.h"

/*
** A thread that has the store's connections read the statistics anew every period
** (store_reread_statistics): the store gathers them as its own uploads add runs, and an import
** beside the server as it adds its own, which the server's connections would not see.
*/
struct StatisticsKeeper {
  std::mutex mutex;
  std::condition_variable stopped;
  bool stopping = false;
  std::thread thread;
};

// Starts keeper's thread on store.
void keeper_start(StatisticsKeeper* keeper, Store* store, std::chrono::milliseconds period);

// Stops keeper's thread, if it runs, and waits for it to end.
void keeper_stop(StatisticsKeeper* keeper);

#endif
