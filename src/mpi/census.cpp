// What each rank of a cluster run is: the checks and texts made from the ranks' reports.
#include "census.h"

#include <cstdio>
#include <cstring>

namespace {
// Names are compared as set_census_host stored them, so two hosts that differ only in replaced
// bytes or beyond the cut count as one.
bool same_host(const RankCensus& a, const RankCensus& b) {
  return std::strcmp(a.host, b.host) == 0;
}

// The first rank on the host of rank.
int32_t first_rank_on_host(const RankCensus* census, int32_t rank) {
  // The search needs no bound: at the latest it stops at rank itself, whose name equals its own.
  int32_t first = 0;
  while (!same_host(census[first], census[rank])) ++first;
  return first;
}

const char* plural(int32_t count) {
  return count == 1 ? "" : "s";
}
}  // namespace

void set_census_host(RankCensus* census, const char* name) {
  int32_t i = 0;
  // Stops at 255 characters at most, which leaves the last byte of host for the terminator.
  for (; name[i] != '\0' && i < CENSUS_HOST_SIZE - 1; ++i) {
    // Where char is signed, bytes from 0x80 up would be negative; unsigned, they fail the upper
    // test. A space becomes '?' too, since only 0x21 to 0x7e pass.
    const auto byte = static_cast<unsigned char>(name[i]);
    census->host[i] = byte > 0x20 && byte < 0x7f ? name[i] : '?';
  }
  census->host[i] = '\0';
}

int32_t first_grid_mismatch(const RankCensus* census, int32_t ranks) {
  const GridFigures& base = census[0].grid;
  // Comparing with rank 0 alone is enough: ranks that all equal it equal each other.
  for (int32_t rank = 1; rank < ranks; ++rank) {
    const GridFigures& grid = census[rank].grid;
    if (grid.width != base.width || grid.height != base.height || grid.max_whole != base.max_whole)
      return rank;
  }
  return -1;
}

std::string grid_mismatch_text(const RankCensus* census, int32_t rank) {
  const GridFigures& base = census[0].grid;
  const GridFigures& grid = census[rank].grid;
  // Room for two full host names, with 256 bytes for the wording and the six figures; snprintf
  // cuts whatever would run over.
  char line[CENSUS_HOST_SIZE * 2 + 256];
  std::snprintf(line, sizeof line,
                "vant-mpi: rank %d on host %s fixes a grid of %.0lf by %.0lf (maximum whole "
                "number %.0lf), rank 0 on host %s one of %.0lf by %.0lf (%.0lf): the hosts "
                "would not compute the same work\n",
                rank, census[rank].host, grid.width, grid.height, grid.max_whole, census[0].host,
                base.width, base.height, base.max_whole);
  return line;
}

int32_t distinct_hosts(const RankCensus* census, int32_t ranks) {
  int32_t hosts = 0;
  // A host counts only at its first rank: ranks on hosts a, b, a add 1, 1 and 0, giving 2.
  for (int32_t rank = 0; rank < ranks; ++rank) hosts += first_rank_on_host(census, rank) == rank;
  return hosts;
}

std::string cluster_console_line(const RankCensus* census, int32_t ranks, int32_t copies) {
  const int32_t hosts = distinct_hosts(census, ranks);
  char line[200];
  std::snprintf(line, sizeof line, "%d rank%s on %d host%s, %d cop%s per rank (%d in all)\n", ranks,
                plural(ranks), hosts, plural(hosts), copies, copies == 1 ? "y" : "ies",
                ranks * copies);
  return line;
}

ClusterDescription cluster_description(const RankCensus* census, int32_t ranks, int32_t copies) {
  ClusterDescription header{ranks, copies, {}};
  for (int32_t rank = 0; rank < ranks; ++rank) {
    if (first_rank_on_host(census, rank) != rank) continue;
    int32_t on_host = 0;
    // Counting can start at rank because no earlier rank is on this host. With hosts a, b, a, rank
    // 0 counts 2, rank 1 counts 1 and rank 2 is skipped above.
    for (int32_t other = rank; other < ranks; ++other)
      on_host += same_host(census[other], census[rank]);
    header.hosts.push_back(HostDescription{on_host, census[rank].host, census[rank].topology});
  }
  return header;
}
