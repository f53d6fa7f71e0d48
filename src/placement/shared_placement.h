// Where one process's copies go among the processes that share its hardware threads; a process
// alone is share 0 of 1.
#ifndef VANT_PLACEMENT_SHARED_PLACEMENT_H
#define VANT_PLACEMENT_SHARED_PLACEMENT_H

#include <hwloc.h>

#include <cstdint>
#include <string>
#include <vector>

#include "placement.h"

// The processes of one host that may use the same hardware threads, and one process's place
// among them.
struct SharedThreads {
  int32_t index;      // this process's place among them, in rank order
  int32_t processes;  // how many they are, this one included
};

constexpr SharedThreads ALONE{0, 1};  // a process that shares its threads with none

/*
** The processes sharing threads with process own of a host: sets holds, in rank order, each of
** the host's processes' usable threads as a text that is equal exactly when the sets are.
*/
SharedThreads shared_threads(const std::vector<std::string>& sets, int32_t own);

// The copies a process runs for "all": its cores shared out among its sharing processes, at
// least 1.
int32_t copies_for_all(int32_t cores, SharedThreads shared);

/*
** Places shared.processes x copies copies on usable as plan_placement does for one process
** (every core one copy before any gets a second, even over packages and NUMA nodes) and returns
** the run of copies that belongs to shared.index. Refused as plan_placement refuses.
*/
Placement shared_placement(hwloc_topology_t topology, hwloc_const_cpuset_t usable,
                           SharedThreads shared, int32_t copies);

// How a process learns of the other processes of its host (a job's ranks). Null: it is alone.
struct ThreadSharing {
  // The processes that may use the same hardware threads as this one, which may use threads.
  SharedThreads (*find)(void* context, hwloc_const_cpuset_t threads);
  // The fewest copies any process offers: what "all" gives each of them.
  int32_t (*fewest)(void* context, int32_t copies);
  void* context;
};

// One process's copies placed, and what a line refusing them names.
struct ProcessPlacement {
  Placement placement;   // the copies' hardware threads, or refused with its one-line message
  int32_t copies;        // the copies per process, "all" settled
  int32_t threads;       // the hardware threads this process may use
  SharedThreads shared;  // the processes it shares them with
};

/*
** Places this process's copies (COPIES_ALL: the fewest copies_for_all gives any process) on the
** hardware threads it may use: those usable_cpuset gives, or every allowed one where its binding
** cannot be read. The process shares them as sharing finds (null: alone, share 0 of 1).
*/
ProcessPlacement place_process_copies(hwloc_topology_t topology, int32_t copies,
                                      const ThreadSharing* sharing);

#endif
