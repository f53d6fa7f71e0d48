// The consistency of a copies or cluster header with itself and its machine.
#include "header_rules.h"

#include <cstdio>

namespace {
// The leading counts of a topology line's value.
struct Machine {
  int packages, numa, cores, threads;
};

// The && chain reads the fields only once all four counts have matched, since a failed sscanf
// leaves some unset. Text after the fourth number is ignored. With packages at least 1, the rising
// order keeps cores and threads positive too.
bool read_machine(const std::string& topology, Machine* machine) {
  return std::sscanf(topology.c_str(), "packages=%d numa=%d cores=%d threads=%d",
                     &machine->packages, &machine->numa, &machine->cores, &machine->threads) == 4 &&
         machine->packages >= 1 && machine->numa >= 1 && machine->packages <= machine->cores &&
         machine->cores <= machine->threads;
}

// Returns false so that a check can set its reason and fail in one return statement.
bool refuse(std::string* reason, const std::string& text) {
  *reason = text;
  return false;
}

bool check_copies_header(const CopiesHeader& header, std::string* reason) {
  if (header.copies < 2)
    return refuse(reason, "copies header for one copy: a one-copy run writes none");
  int cores = 0, threads = 0, packages = 0, numa = 0;
  // Catches a character after the last number: "numa=1x" makes sscanf return 5, not 4, and is
  // refused.
  char end = 0;
  if (std::sscanf(header.placement.c_str(), "cores=%d threads=%d packages=%d numa=%d%c", &cores,
                  &threads, &packages, &numa, &end) != 4) {
    return refuse(reason, "placement line is not \"cores=C threads=T packages=P numa=N\"");
  }
  if (threads != header.copies) {
    return refuse(reason, "placement names " + std::to_string(threads) + " hardware threads for " +
                              std::to_string(header.copies) + " copies, one thread each");
  }
  Machine machine;
  if (!read_machine(header.topology, &machine)) {
    return refuse(reason, "topology line does not begin with consistent machine counts");
  }
  // As threads equals copies by now, the bound on machine.threads also limits the copies.
  if (cores < 1 || cores > threads || packages < 1 || packages > cores || numa < 1 ||
      cores > machine.cores || threads > machine.threads || packages > machine.packages ||
      numa > machine.numa) {
    return refuse(reason, "placement does not fit its machine or its own copies");
  }
  return true;
}

bool check_cluster_header(const ClusterHeader& cluster, std::string* reason) {
  for (const ClusterHost& host : cluster.hosts) {
    Machine machine;
    if (!read_machine(host.topology, &machine)) {
      return refuse(reason, "topology of host " + host.name +
                                " does not begin with consistent machine counts");
    }
    // Widened before multiplying: 65536 ranks of 65536 copies make 2^32, which 32 bits could not
    // hold. Equality passes, so 4 ranks of 16 copies fit 64 threads.
    if (int64_t{host.ranks} * cluster.copies > machine.threads) {
      return refuse(reason, "host " + host.name + " runs more copies than it has hardware threads");
    }
  }
  return true;
}
}  // namespace

bool check_headers(const ResultsData* data, std::string* reason) {
  // The cluster header goes first, as in header_lines. A file with neither header passes, and
  // reason is written only on refusal.
  if (data->cluster.present) return check_cluster_header(data->cluster, reason);
  if (data->header.present) return check_copies_header(data->header, reason);
  return true;
}
