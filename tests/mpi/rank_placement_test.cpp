// A rank's share of its host's threads: who shares them, how many copies "all" gives, where they
// go.
#include "rank_placement.h"

#include <gtest/gtest.h>
#include <hwloc.h>

#include <string>
#include <vector>

namespace {
// The threads a plan uses, in copy order.
std::vector<int32_t> threads_of(const Placement& placement) {
  std::vector<int32_t> threads;
  for (const PlacedCopy& copy : placement.copies) threads.push_back(copy.pu_os_index);
  return threads;
}

// A synthetic machine for the length of one test.
class SyntheticHost : public ::testing::Test {
 protected:
  void load(const char* description) {
    hwloc_topology_init(&topology);
    hwloc_topology_set_synthetic(topology, description);
    hwloc_topology_load(topology);
  }
  void TearDown() override {
    if (topology != nullptr) hwloc_topology_destroy(topology);
  }
  hwloc_topology_t topology = nullptr;
};
}  // namespace

TEST(RankPlacement, RanksShareOnlyTheSameThreads) {
  const std::vector<std::string> host{"0-3", "4-7", "0-3", "0-3"};
  struct Case {
    int32_t local_rank;
    int32_t index;
    int32_t ranks;
  };
  for (const Case c : {Case{0, 0, 3}, Case{1, 0, 1}, Case{2, 1, 3}, Case{3, 2, 3}}) {
    const SharedThreads shared = shared_threads(host, c.local_rank);
    EXPECT_EQ(shared.index, c.index) << c.local_rank;
    EXPECT_EQ(shared.ranks, c.ranks) << c.local_rank;
  }
}

TEST(RankPlacement, AllSharesTheCoresOutAndNeverGivesNone) {
  EXPECT_EQ(copies_for_all(8, SharedThreads{0, 1}), 8);
  EXPECT_EQ(copies_for_all(8, SharedThreads{1, 2}), 4);
  EXPECT_EQ(copies_for_all(7, SharedThreads{0, 2}), 3);
  EXPECT_EQ(copies_for_all(1, SharedThreads{3, 4}), 1);  // the threads may still hold them
}

TEST_F(SyntheticHost, SharingRanksSplitOnePlanForTheWholeSet) {
  load("pack:2 core:4 pu:2");
  const std::vector<int32_t> whole = threads_of(plan_placement(topology, 6, nullptr));
  const hwloc_const_cpuset_t all = hwloc_topology_get_allowed_cpuset(topology);
  const Placement first = rank_placement(topology, all, SharedThreads{0, 2}, 3);
  const Placement second = rank_placement(topology, all, SharedThreads{1, 2}, 3);
  ASSERT_EQ(first.status, PLACEMENT_OK);
  ASSERT_EQ(second.status, PLACEMENT_OK);
  EXPECT_EQ(threads_of(first), std::vector<int32_t>(whole.begin(), whole.begin() + 3));
  EXPECT_EQ(threads_of(second), std::vector<int32_t>(whole.begin() + 3, whole.end()));
  EXPECT_EQ(second.threads_used, 3);
  EXPECT_EQ(second.cores_used, 3);  // every core its first copy: no thread shared
  EXPECT_EQ(second.packages_used, 2);
}

TEST_F(SyntheticHost, ARankAloneOnItsSetTakesThePlanAsIs) {
  load("pack:2 core:4 pu:2");
  const hwloc_bitmap_t package = hwloc_bitmap_alloc();
  hwloc_bitmap_set_range(package, 8, 15);  // as mpirun binds a rank to its package
  const Placement mine = rank_placement(topology, package, SharedThreads{0, 1}, 5);
  EXPECT_EQ(threads_of(mine), threads_of(plan_placement(topology, 5, package)));
  EXPECT_EQ(rank_placement(topology, package, SharedThreads{0, 1}, 9).status, PLACEMENT_REFUSED);
  EXPECT_EQ(rank_placement(topology, package, SharedThreads{1, 2}, 5).status, PLACEMENT_REFUSED);
  hwloc_bitmap_free(package);
}

TEST(RankPlacement, ARefusalSaysWhoAndWhyInOneLine) {
  EXPECT_EQ(placement_refusal_text(0, "alpha", 1, SharedThreads{0, 1}, 2),
            "vant-mpi: rank 0 on host alpha may use 1 hardware thread: too few for 2 copies (see "
            "mpirun's --bind-to)\n");
  EXPECT_EQ(placement_refusal_text(1, "beta", 2, SharedThreads{1, 2}, 2),
            "vant-mpi: rank 1 on host beta may use 2 hardware threads, shared with 1 other rank: "
            "too few for 2 copies each (see mpirun's --bind-to)\n");
  EXPECT_EQ(placement_refusal_text(5, "beta", 2, SharedThreads{2, 3}, 1),
            "vant-mpi: rank 5 on host beta may use 2 hardware threads, shared with 2 other ranks: "
            "too few for 1 copy each (see mpirun's --bind-to)\n");
}
