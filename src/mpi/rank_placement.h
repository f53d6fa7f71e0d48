// Where a rank's copies go: its share of the hardware threads it has in common with its host's
// ranks.
#ifndef VANT_MPI_RANK_PLACEMENT_H
#define VANT_MPI_RANK_PLACEMENT_H

#include <hwloc.h>

#include <cstdint>
#include <string>
#include <vector>

#include "coordination.h"
#include "placement.h"

// The ranks of one host that may use the same hardware threads, and one rank's place among them.
struct SharedThreads {
  int32_t index;  // this rank's place among them, in rank order
  int32_t ranks;  // how many they are, this rank included
};

/*
** The ranks sharing threads with rank local_rank of a host: sets holds, in rank order, each of
** the host's ranks' usable threads as a text that is equal exactly when the sets are.
*/
SharedThreads shared_threads(const std::vector<std::string>& sets, int32_t local_rank);

// The copies a rank runs for "all": its cores shared out among its sharing ranks, at least 1.
int32_t copies_for_all(int32_t cores, SharedThreads shared);

/*
** Places shared.ranks x copies copies on usable as plan_placement does for one process (every
** core one copy before any gets a second, even over packages and NUMA nodes) and returns the
** run of copies that belongs to shared.index. Refused as plan_placement refuses.
*/
Placement rank_placement(hwloc_topology_t topology, hwloc_const_cpuset_t usable,
                         SharedThreads shared, int32_t copies);

/*
** The one line, ending in a newline, that says rank on host cannot place copies per rank on
** its threads (usable hardware threads) shared among shared.ranks ranks, and where to look.
*/
std::string placement_refusal_text(int32_t rank, const char* host, int32_t threads,
                                   SharedThreads shared, int32_t copies);

/*
** Every rank at once: finds the ranks of its host that share its usable threads, settles the
** copies per rank (COPIES_ALL: the fewest copies_for_all gives on any rank) and places its own
** in *placement. Returns the copies per rank, or 0 when any rank could not place them: rank 0
** has then printed the first such rank's line on err.
*/
int32_t place_rank_copies(const ClusterJob* job, hwloc_topology_t topology, const char* host,
                          int32_t copies, Placement* placement, FILE* err);

#endif
