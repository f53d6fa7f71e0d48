// The header lines of a run of several copies or of a cluster, each ending in CR LF.
#include "results_header.h"

#include <cstddef>
#include <cstdio>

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

namespace {
// Bytes enough for any value of a conditions line.
constexpr size_t CONDITION_VALUE_SIZE = 64;

// One conditions line: label, then value, or CONDITION_UNKNOWN when it is not known.
void write_condition(ResultsFile* results, const char* label, bool known, const char* value) {
  results_printf(results, "%s%s%s", label, known ? value : CONDITION_UNKNOWN, LINE_END);
}
}  // namespace

void write_conditions_header(ResultsFile* results, const SweepConditions& conditions) {
  char value[CONDITION_VALUE_SIZE];
  std::snprintf(value, sizeof value, STEAL_FORMAT, conditions.steal_percent);
  write_condition(results, STEAL_LABEL, conditions.steal_known, value);
  std::snprintf(value, sizeof value, LOAD_FORMAT, conditions.busy_processors,
                conditions.processors);
  write_condition(results, LOAD_LABEL, conditions.load_known, value);
  std::snprintf(value, sizeof value, THROTTLE_FORMAT,
                static_cast<long long>(conditions.throttle_events));
  write_condition(results, THROTTLE_LABEL, conditions.throttle_known, value);
}
