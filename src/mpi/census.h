// What each rank of a cluster run is: its host, its probe's grid and its machine, and their texts.
#ifndef VANT_MPI_CENSUS_H
#define VANT_MPI_CENSUS_H

#include <cstdint>
#include <string>

#include "probe.h"
#include "results_header.h"
#include "topology.h"

constexpr int32_t CENSUS_HOST_SIZE = 256;  // a host name and its terminator

// One rank's report to rank 0: plain bytes, so it travels as it is.
struct RankCensus {
  char host[CENSUS_HOST_SIZE];        // printable ASCII, terminated
  GridFigures grid;                   // as its own probe fixed it
  char topology[TOPOLOGY_TEXT_SIZE];  // topology_text of its machine
};

// Copies name into host as printable ASCII (other bytes become '?'), cut to fit.
void set_census_host(RankCensus* census, const char* name);

// The first rank whose grid differs in any figure from rank 0's; -1 when all agree.
int32_t first_grid_mismatch(const RankCensus* census, int32_t ranks);

// The one line that says which rank and host computed a different grid, ending in a newline.
std::string grid_mismatch_text(const RankCensus* census, int32_t rank);

// The number of distinct host names among the ranks.
int32_t distinct_hosts(const RankCensus* census, int32_t ranks);

// The console's line on the cluster, ending in a newline: ranks, hosts and copies per rank.
std::string cluster_console_line(const RankCensus* census, int32_t ranks, int32_t copies);

/*
** The results file's header of the cluster: the ranks, the copies per rank, then each distinct
** host in order of its first rank with its rank count, name and topology.
*/
ClusterDescription cluster_description(const RankCensus* census, int32_t ranks, int32_t copies);

#endif
