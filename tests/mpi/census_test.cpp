// The cluster's census: the grid check, the host count and the texts made from the ranks.
#include "census.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support.h"

namespace {
// Builds rank records by hand and checks the figures and texts derived from them. Every record
// starts from the same GRID, 2^26 by 2^27 with a maximum whole number of 2^53 - 1, so a test that
// wants a mismatch has to change a figure afterwards. Ranks share a host when their host names
// match.
const GridFigures GRID{67108864, 134217728, 9007199254740991};

RankCensus rank_on(const char* host, const char* topology = "packages=1 cores=2 model=x") {
  RankCensus census{};
  set_census_host(&census, host);
  census.grid = GRID;
  std::snprintf(census.topology, sizeof census.topology, "%s", topology);
  return census;
}
}  // namespace

TEST(Census, TheFirstRankWhoseGridDiffersIsNamed) {
  std::vector<RankCensus> ranks{rank_on("a"), rank_on("b"), rank_on("c"), rank_on("d")};
  EXPECT_EQ(first_grid_mismatch(ranks.data(), 4), -1);
  EXPECT_EQ(first_grid_mismatch(ranks.data(), 1), -1);
  // Ranks 2 and 3 both differ from rank 0, so the answer 2 shows that the lowest such rank is
  // named.
  ranks[3].grid.max_whole = 4503599627370495;  // any one figure is enough
  ranks[2].grid.height *= 2;
  EXPECT_EQ(first_grid_mismatch(ranks.data(), 4), 2);
  // The second argument is the index of the differing rank; its doubled height reads 2 * 134217728
  // = 268435456.
  EXPECT_EQ(grid_mismatch_text(ranks.data(), 2),
            "vant-mpi: rank 2 on host c fixes a grid of 67108864 by 268435456 (maximum whole "
            "number 9007199254740991), rank 0 on host a one of 67108864 by 134217728 "
            "(9007199254740991): the hosts would not compute the same work\n");
}

TEST(Census, HostNamesArePrintableAndBounded) {
  RankCensus census{};
  // The escape byte, the space and 0x80 each become one '?', so the name holds no blanks.
  set_census_host(&census, "node\x1b[2J 7\x80");
  EXPECT_STREQ(census.host, "node?[2J?7?");
  const std::string long_name(400, 'h');
  set_census_host(&census, long_name.c_str());
  EXPECT_EQ(std::strlen(census.host), static_cast<size_t>(CENSUS_HOST_SIZE - 1));
}

TEST(Census, ConsoleLineCountsRanksHostsAndCopies) {
  const std::vector<RankCensus> one{rank_on("a")};
  // Host a returns after b, so counting changes between neighbours would give 3 hosts, not 2.
  const std::vector<RankCensus> three{rank_on("a"), rank_on("b"), rank_on("a")};
  EXPECT_EQ(cluster_console_line(one.data(), 1, 1),
            "1 rank on 1 host, 1 copy per rank (1 in all)\n");
  EXPECT_EQ(cluster_console_line(three.data(), 3, 4),
            "3 ranks on 2 hosts, 4 copies per rank (12 in all)\n");
}

TEST(Census, ResultsHeaderDescribesEachDistinctHostOnceInRankOrder) {
  // Rank 3 is on n2 with another topology, yet the header shows the one from rank 0, the first on
  // that host.
  const std::vector<RankCensus> ranks{rank_on("n2", "packages=2 model=B"), rank_on("n1"),
                                      rank_on("n2", "packages=2 model=B"), rank_on("n2")};
  const ClusterDescription header = cluster_description(ranks.data(), 4, 2);
  EXPECT_EQ(written_by([&header](ResultsFile* results) { write_cluster_header(results, header); }),
            "#Ranks: 4\r\n"
            "#Copies: 2\r\n"
            "#Hosts: 2\r\n"
            "#Host: 3 n2\r\n"
            "#Topology: packages=2 model=B\r\n"
            "#Host: 1 n1\r\n"
            "#Topology: packages=1 cores=2 model=x\r\n");
}
