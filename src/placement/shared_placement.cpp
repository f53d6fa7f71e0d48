// One process's copies placed: its share of the threads it has in common with its host's others.
#include "shared_placement.h"

#include <hwloc.h>

#include <algorithm>

#include "copies_run.h"

// Sets are compared as text, so equal strings mean the same threads. The process counts itself, so
// processes is at least 1 and copies_for_all can divide by it. For sets A, B, A, A and own 2 the
// result is index 1 of 3.
SharedThreads shared_threads(const std::vector<std::string>& sets, int32_t own) {
  const std::string& mine = sets[static_cast<size_t>(own)];
  SharedThreads shared{0, 0};
  for (size_t process = 0; process < sets.size(); ++process) {
    if (sets[process] != mine) continue;
    if (process < static_cast<size_t>(own)) ++shared.index;
    ++shared.processes;
  }
  return shared;
}

int32_t copies_for_all(int32_t cores, SharedThreads shared) {
  // The division rounds down, so 16 cores among 3 processes give 5 copies each and leave one core
  // over; 2 cores among 4 give 0, raised to 1.
  return std::max(1, cores / shared.processes);
}

Placement shared_placement(hwloc_topology_t topology, hwloc_const_cpuset_t usable,
                           SharedThreads shared, int32_t copies) {
  Placement whole = plan_placement(topology, shared.processes * copies, usable);
  if (whole.status != PLACEMENT_OK) return whole;
  // Shares are disjoint only if all sharing processes plan the same total: with 2 processes of 4
  // copies, index 1 takes copies 4 to 7.
  return placement_share(whole, shared.index * copies, copies);
}

ProcessPlacement place_process_copies(hwloc_topology_t topology, int32_t copies,
                                      const ThreadSharing* sharing) {
  const hwloc_bitmap_t usable = usable_cpuset(topology);
  const hwloc_const_cpuset_t threads =
      usable != nullptr ? usable : hwloc_topology_get_allowed_cpuset(topology);
  ProcessPlacement placed{};
  placed.shared = sharing != nullptr ? sharing->find(sharing->context, threads) : ALONE;
  placed.copies = copies;
  if (copies == COPIES_ALL) {
    placed.copies = copies_for_all(usable_cores(topology, threads), placed.shared);
    if (sharing != nullptr) placed.copies = sharing->fewest(sharing->context, placed.copies);
  }
  placed.threads = hwloc_bitmap_weight(threads);
  placed.placement = shared_placement(topology, threads, placed.shared, placed.copies);
  // threads may be this same set, so it is freed only after the last use.
  hwloc_bitmap_free(usable);
  return placed;
}
