// The header lines of a run of several copies or of a cluster, each ending in CR LF.
#include "results_header.h"

void write_copies_header(ResultsFile* results, const CopiesDescription& copies) {
  results_printf(results, "%s%d%s", COPIES_LABEL, copies.copies, LINE_END);
  results_printf(results, "%s", PLACEMENT_LABEL);
  results_printf(results, PLACEMENT_FORMAT, copies.cores, copies.threads, copies.packages,
                 copies.numa_nodes);
  results_printf(results, "%s%s%s%s", LINE_END, TOPOLOGY_LABEL, copies.topology, LINE_END);
}

void write_cluster_header(ResultsFile* results, const ClusterDescription& cluster) {
  results_printf(results, "%s%d%s", RANKS_LABEL, cluster.ranks, LINE_END);
  results_printf(results, "%s%d%s", COPIES_LABEL, cluster.copies, LINE_END);
  results_printf(results, "%s%zu%s", HOSTS_LABEL, cluster.hosts.size(), LINE_END);
  for (const HostDescription& host : cluster.hosts) {
    results_printf(results, "%s%d %s%s", HOST_LABEL, host.ranks, host.name.c_str(), LINE_END);
    results_printf(results, "%s%s%s", TOPOLOGY_LABEL, host.topology.c_str(), LINE_END);
  }
}
