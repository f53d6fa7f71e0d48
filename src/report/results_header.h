// The header lines that open the results file of several copies or of a cluster, from records.
#ifndef VANT_RESULTS_HEADER_H
#define VANT_RESULTS_HEADER_H

#include <cstdint>
#include <string>
#include <vector>

#include "results_file.h"
#include "results_format.h"
#include "sweep_conditions.h"

// A run of several copies at once on one machine.
struct CopiesDescription {
  int32_t copies;
  int32_t cores;  // what the copies occupy: cores, hardware threads, packages and NUMA nodes
  int32_t threads;
  int32_t packages;
  int32_t numa_nodes;
  char topology[TOPOLOGY_VALUE_LIMIT];  // the machine's one-line description
};

// One host of a cluster: how many of its ranks ran, its name and its machine's description.
struct HostDescription {
  int32_t ranks;
  std::string name;
  std::string topology;
};

// A cluster's run: its ranks, the copies each ran, and its hosts in order of their first rank.
struct ClusterDescription {
  int32_t ranks;
  int32_t copies;
  std::vector<HostDescription> hosts;
};

/*
** Writes the header of copies: COPIES_LABEL and the copies, PLACEMENT_LABEL and what they
** occupy as PLACEMENT_FORMAT, then TOPOLOGY_LABEL and the machine; each line ends in CR LF.
*/
void write_copies_header(ResultsFile* results, const CopiesDescription& copies);

/*
** Writes the header of cluster: RANKS_LABEL R, COPIES_LABEL with the copies per rank,
** HOSTS_LABEL with the number of hosts, then for each host HOST_LABEL with its rank count and
** name, and its TOPOLOGY_LABEL line; each line ends in CR LF.
*/
void write_cluster_header(ResultsFile* results, const ClusterDescription& cluster);

/*
** Writes what the machine did during the sweep: STEAL_LABEL, LOAD_LABEL and THROTTLE_LABEL,
** each with its value as sweep_conditions.h gives it (CONDITION_UNKNOWN where it is unknown);
** each line ends in CR LF. Written right after the copies or cluster header.
*/
void write_conditions_header(ResultsFile* results, const SweepConditions& conditions);

#endif
