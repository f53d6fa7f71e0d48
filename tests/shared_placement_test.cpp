// One process's share of its host's threads: who shares them, how many copies "all" gives, where
// they go, and the one path that places a process's copies, alone or beside others.
#include "shared_placement.h"

#include <gtest/gtest.h>
#include <hwloc.h>

#include <algorithm>
#include <string>
#include <vector>

#include "copies_run.h"
#include "loaded_topology.h"

namespace {
// The threads a plan uses, in copy order.
std::vector<int32_t> threads_of(const Placement& placement) {
  std::vector<int32_t> threads;
  for (const PlacedCopy& copy : placement.copies) threads.push_back(copy.pu_os_index);
  return threads;
}

constexpr char HOST[] = "pack:2 core:4 pu:2";  // 8 cores, 16 hardware threads

// The other processes of a host as a ThreadSharing sees them: this one's share, and the fewest
// copies any other offers; records the threads it was shown.
struct FakeHost {
  SharedThreads shared;
  int32_t others_fewest;
  int32_t threads_shown = -1;
};

SharedThreads fake_find(void* context, hwloc_const_cpuset_t threads) {
  auto* host = static_cast<FakeHost*>(context);
  host->threads_shown = hwloc_bitmap_weight(threads);
  return host->shared;
}

int32_t fake_fewest(void* context, int32_t copies) {
  return std::min(copies, static_cast<FakeHost*>(context)->others_fewest);
}
}  // namespace

TEST(SharedPlacement, ProcessesShareOnlyTheSameThreads) {
  const std::vector<std::string> host{"0-3", "4-7", "0-3", "0-3"};
  struct Case {
    int32_t own;
    int32_t index;
    int32_t processes;
  };
  for (const Case c : {Case{0, 0, 3}, Case{1, 0, 1}, Case{2, 1, 3}, Case{3, 2, 3}}) {
    const SharedThreads shared = shared_threads(host, c.own);
    EXPECT_EQ(shared.index, c.index) << c.own;
    EXPECT_EQ(shared.processes, c.processes) << c.own;
  }
}

TEST(SharedPlacement, AllSharesTheCoresOutAndNeverGivesNone) {
  EXPECT_EQ(copies_for_all(8, SharedThreads{0, 1}), 8);
  EXPECT_EQ(copies_for_all(8, SharedThreads{1, 2}), 4);
  EXPECT_EQ(copies_for_all(7, SharedThreads{0, 2}), 3);
  EXPECT_EQ(copies_for_all(1, SharedThreads{3, 4}), 1);  // the threads may still hold them
}

TEST(SharedPlacement, SharingProcessesSplitOnePlanForTheWholeSet) {
  const LoadedTopology host(HOST);
  const hwloc_topology_t topology = host.t;
  const std::vector<int32_t> whole = threads_of(plan_placement(topology, 6, nullptr));
  const hwloc_const_cpuset_t all = hwloc_topology_get_allowed_cpuset(topology);
  const Placement first = shared_placement(topology, all, SharedThreads{0, 2}, 3);
  const Placement second = shared_placement(topology, all, SharedThreads{1, 2}, 3);
  ASSERT_EQ(first.status, PLACEMENT_OK);
  ASSERT_EQ(second.status, PLACEMENT_OK);
  EXPECT_EQ(threads_of(first), std::vector<int32_t>(whole.begin(), whole.begin() + 3));
  EXPECT_EQ(threads_of(second), std::vector<int32_t>(whole.begin() + 3, whole.end()));
  EXPECT_EQ(second.threads_used, 3);
  EXPECT_EQ(second.cores_used, 3);  // every core its first copy: no thread shared
  EXPECT_EQ(second.packages_used, 2);
}

TEST(SharedPlacement, AProcessAloneOnItsSetTakesThePlanAsIs) {
  const LoadedTopology host(HOST);
  const hwloc_topology_t topology = host.t;
  const hwloc_bitmap_t package = hwloc_bitmap_alloc();
  hwloc_bitmap_set_range(package, 8, 15);  // as mpirun binds a rank to its package
  const Placement mine = shared_placement(topology, package, ALONE, 5);
  EXPECT_EQ(threads_of(mine), threads_of(plan_placement(topology, 5, package)));
  EXPECT_EQ(shared_placement(topology, package, ALONE, 9).status, PLACEMENT_REFUSED);
  EXPECT_EQ(shared_placement(topology, package, SharedThreads{1, 2}, 5).status, PLACEMENT_REFUSED);
  hwloc_bitmap_free(package);
}

// Alone, "all" is one copy per core; beside others, the share of the cores that the fewest
// offer, placed as the share of one plan for them all.
TEST(SharedPlacement, AProcessPlacesItsShareAsItsHostSays) {
  const LoadedTopology host(HOST);  // every hardware thread usable
  const hwloc_topology_t topology = host.t;
  const std::vector<int32_t> eight = threads_of(plan_placement(topology, 8, nullptr));
  const std::vector<int32_t> six = threads_of(plan_placement(topology, 6, nullptr));
  const std::vector<int32_t> ten = threads_of(plan_placement(topology, 10, nullptr));
  struct Case {
    bool alone;
    FakeHost host;
    int32_t copies;
    int32_t settled;
    std::vector<int32_t> threads;
  };
  const Case cases[] = {
      {true, {}, COPIES_ALL, 8, eight},
      {true, {}, 3, 3, std::vector<int32_t>(eight.begin(), eight.begin() + 3)},
      {false,
       {SharedThreads{1, 2}, 100},
       COPIES_ALL,
       4,
       std::vector<int32_t>(eight.begin() + 4, eight.end())},
      {false,
       {SharedThreads{1, 2}, 3},
       COPIES_ALL,
       3,
       std::vector<int32_t>(six.begin() + 3, six.end())},
      {false, {SharedThreads{0, 2}, 1}, 5, 5, std::vector<int32_t>(ten.begin(), ten.begin() + 5)},
  };
  for (Case c : cases) {
    SCOPED_TRACE(testing::Message() << c.copies << " copies, share " << c.host.shared.index);
    const ThreadSharing sharing{fake_find, fake_fewest, &c.host};
    const ProcessPlacement placed =
        place_process_copies(topology, c.copies, c.alone ? nullptr : &sharing);
    ASSERT_EQ(placed.placement.status, PLACEMENT_OK) << placed.placement.message;
    EXPECT_EQ(placed.copies, c.settled);
    EXPECT_EQ(placed.threads, 16);
    EXPECT_EQ(threads_of(placed.placement), c.threads);
    EXPECT_EQ(c.host.threads_shown, c.alone ? -1 : 16);
    EXPECT_EQ(placed.shared.processes, c.alone ? 1 : c.host.shared.processes);
  }
  const ProcessPlacement refused = place_process_copies(topology, 17, nullptr);
  EXPECT_EQ(refused.placement.status, PLACEMENT_REFUSED);
  EXPECT_STREQ(refused.placement.message,
               "17 copies were asked for, but this process may use only 16 hardware threads");
  EXPECT_EQ(refused.copies, 17);
}
