// Where a rank's copies go: its share of the hardware threads it has in common with its host's
// ranks, and the line that refuses them.
#ifndef VANT_MPI_RANK_PLACEMENT_H
#define VANT_MPI_RANK_PLACEMENT_H

#include <hwloc.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "coordination.h"
#include "placement.h"
#include "shared_placement.h"

/*
** The one line, ending in a newline, that says rank on host cannot place copies per rank on
** its threads (usable hardware threads) shared among shared.processes ranks, and where to look.
*/
std::string placement_refusal_text(int32_t rank, const char* host, int32_t threads,
                                   SharedThreads shared, int32_t copies);

/*
** Every rank at once: finds the ranks of its host that share its usable threads, settles the
** copies per rank (COPIES_ALL: the fewest copies_for_all gives on any rank) and places its own
** in *placement. Returns the copies per rank, or 0 when any rank could not place them: rank 0
** has then printed the first such rank's line on err.
*/
int32_t place_rank_copies(ClusterJob* job, hwloc_topology_t topology, const char* host,
                          int32_t copies, Placement* placement, FILE* err);

#endif
