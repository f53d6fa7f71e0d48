// Placement of the copies on synthetic machines, a restricted CPU set, and binding on this one.
#include "placement.h"

#include <gtest/gtest.h>
#include <hwloc.h>
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "loaded_topology.h"

namespace {
// Keeps the order of the copies, so comparing the result with a list checks which copy got which
// thread, not just which threads were used.
std::vector<int32_t> threads_of(const Placement& placement) {
  std::vector<int32_t> threads;
  for (const PlacedCopy& copy : placement.copies) threads.push_back(copy.pu_os_index);
  return threads;
}

// Largest minus smallest number of copies over every object of type, idle ones included.
int32_t spread_of(hwloc_topology_t t, hwloc_obj_type_t type, const Placement& placement) {
  // One counter per object, starting at zero, so an idle object pulls the minimum down: two copies
  // on one of two cores give 2 - 0 = 2, while one on each gives 0.
  std::vector<int32_t> per_object(static_cast<size_t>(hwloc_get_nbobjs_by_type(t, type)), 0);
  for (const PlacedCopy& copy : placement.copies) {
    for (size_t i = 0; i < per_object.size(); ++i) {
      const hwloc_obj_t obj = hwloc_get_obj_by_type(t, type, static_cast<unsigned>(i));
      // A cpuset holds OS indexes, the same numbering as pu_os_index, so membership tells whether
      // the copy sits somewhere under this object.
      if (hwloc_bitmap_isset(obj->cpuset, static_cast<unsigned>(copy.pu_os_index))) {
        ++per_object[i];
      }
    }
  }
  // For an empty range minmax_element returns end iterators, which must not be dereferenced.
  if (per_object.empty()) return 0;  // no such objects on this machine
  const auto [low, high] = std::minmax_element(per_object.begin(), per_object.end());
  return *high - *low;
}
}  // namespace

TEST(Placement, SpreadsOverEveryLevelForEveryCount) {
  for (const char* machine : {"pack:2 core:4 pu:2", "numa:2 core:8 pu:1", "core:1 pu:2",
                              "pack:2 numa:2 core:4 pu:2", "pack:3 core:3 pu:4"}) {
    const LoadedTopology topology(machine);
    const hwloc_topology_t t = topology.t;
    const int32_t threads = hwloc_get_nbobjs_by_type(t, HWLOC_OBJ_PU);
    const int32_t cores = hwloc_get_nbobjs_by_type(t, HWLOC_OBJ_CORE);
    // A description that yields no package object counts as one package, so packages_used is
    // expected to be 1 there, not 0.
    const int32_t packages = std::max(1, hwloc_get_nbobjs_by_type(t, HWLOC_OBJ_PACKAGE));
    const int32_t numa_nodes = hwloc_get_nbobjs_by_type(t, HWLOC_OBJ_NUMANODE);
    for (int32_t copies = 1; copies <= threads; ++copies) {
      SCOPED_TRACE(testing::Message() << machine << ", " << copies << " copies");
      const Placement p = plan_placement(t, copies, nullptr);
      ASSERT_EQ(p.status, PLACEMENT_OK);
      ASSERT_EQ(p.copies.size(), static_cast<size_t>(copies));
      const std::vector<int32_t> used = threads_of(p);
      EXPECT_EQ(std::set<int32_t>(used.begin(), used.end()).size(), used.size());  // none twice
      // No core takes a second copy while another is idle, and so on up the tree.
      EXPECT_LE(spread_of(t, HWLOC_OBJ_CORE, p), 1);
      EXPECT_LE(spread_of(t, HWLOC_OBJ_PACKAGE, p), 1);
      EXPECT_LE(spread_of(t, HWLOC_OBJ_NUMANODE, p), 1);
      EXPECT_EQ(p.threads_used, copies);
      // Idle cores are taken first, so the count grows with the copies until every core is busy.
      // On pack:2 core:4 pu:2, 3 copies use 3 cores and 2 packages; 9 copies still use 8 cores,
      // one of them twice.
      EXPECT_EQ(p.cores_used, std::min(copies, cores));
      EXPECT_EQ(p.packages_used, std::min(copies, packages));
      EXPECT_EQ(p.numa_nodes_used, std::min(copies, numa_nodes));
      for (const PlacedCopy& copy : p.copies) {
        const hwloc_obj_t pu =
            hwloc_get_pu_obj_by_os_index(t, static_cast<unsigned>(copy.pu_os_index));
        ASSERT_NE(pu, nullptr);
        // core_index is hwloc's logical index, unlike pu_os_index, so the two numberings must not
        // be compared directly.
        EXPECT_EQ(copy.core_index,
                  hwloc_get_ancestor_obj_by_type(t, HWLOC_OBJ_CORE, pu)->logical_index);
      }
    }
  }
}

TEST(Placement, ExactThreadsOnSmallMachines) {
  struct Expected {
    const char* machine;
    int32_t copies;
    std::vector<int32_t> threads;
  };
  // On pack:2 core:4 pu:2, package 0 has threads 0 to 7 and package 1 has 8 to 15, two per core.
  // Copies alternate between packages and take the first thread of each core; after eight every
  // core is busy, so the ninth gets thread 1, the second of core 0. In the last case the packages
  // start at 0 and 16 and their second NUMA nodes at 8 and 24, so all four nodes get a copy before
  // thread 2 is used.
  const Expected cases[] = {
      {"core:1 pu:2", 2, {0, 1}},
      {"pack:2 core:4 pu:2", 3, {0, 8, 2}},
      {"pack:2 core:4 pu:2", 9, {0, 8, 2, 10, 4, 12, 6, 14, 1}},
      {"numa:2 core:8 pu:1", 4, {0, 8, 1, 9}},
      {"pack:2 numa:2 core:4 pu:2", 5, {0, 16, 8, 24, 2}},
  };
  for (const Expected& e : cases) {
    const LoadedTopology topology(e.machine);
    EXPECT_EQ(threads_of(plan_placement(topology.t, e.copies, nullptr)), e.threads)
        << e.machine << ", " << e.copies << " copies";
  }
}

TEST(Placement, RefusesCountsTheMachineCannotHold) {
  const LoadedTopology topology("pack:2 core:4 pu:2");
  // The machine has 2 * 4 * 2 = 16 threads, so 17 is the smallest count that is too large. A
  // refusal must leave copies empty, not partly planned.
  const struct {
    int32_t copies;
    const char* message;
  } cases[] = {
      {0, "The number of copies must be at least 1, not 0"},
      {-1, "The number of copies must be at least 1, not -1"},
      {17, "17 copies were asked for, but this process may use only 16 hardware threads"},
      {INT32_MAX,
       "2147483647 copies were asked for, but this process may use only 16 hardware threads"},
  };
  for (const auto& c : cases) {
    const Placement p = plan_placement(topology.t, c.copies, nullptr);
    EXPECT_EQ(p.status, PLACEMENT_REFUSED) << c.copies;
    EXPECT_STREQ(p.message, c.message);
    EXPECT_TRUE(p.copies.empty());
  }
}

TEST(Placement, UsesOnlyTheThreadsThisProcessMay) {
  // Package 0 keeps core 0 whole; package 1 keeps one thread of each core, 4 and 6. The idle
  // cores of package 1 come before the second thread of core 0. The same set restricts the
  // topology (a cgroup) or is handed in (the process's binding).
  const hwloc_bitmap_t kept = hwloc_bitmap_alloc();
  // 0x53 is binary 0101 0011, which sets bits 0, 1, 4 and 6.
  hwloc_bitmap_sscanf(kept, "0x00000053");
  // hwloc_topology_allow needs this flag. It changes only the allowed set and leaves the objects
  // in the tree, so the planner has to consult that set.
  const LoadedTopology restricted("pack:2 core:2 pu:2", HWLOC_TOPOLOGY_FLAG_INCLUDE_DISALLOWED);
  ASSERT_EQ(hwloc_topology_allow(restricted.t, kept, nullptr, HWLOC_ALLOW_FLAG_CUSTOM), 0);
  const LoadedTopology whole("pack:2 core:2 pu:2");
  const struct {
    hwloc_topology_t topology;
    hwloc_const_cpuset_t usable;
  } cases[] = {{restricted.t, nullptr}, {whole.t, kept}};
  for (const auto& c : cases) {
    EXPECT_EQ(threads_of(plan_placement(c.topology, 3, c.usable)), (std::vector<int32_t>{0, 4, 6}));
    const Placement all = plan_placement(c.topology, 4, c.usable);
    // The fourth copy finds no idle usable core and shares core 0 through thread 1, hence three
    // cores for four copies.
    EXPECT_EQ(threads_of(all), (std::vector<int32_t>{0, 4, 6, 1}));
    EXPECT_EQ(all.cores_used, 3);
    EXPECT_EQ(all.packages_used, 2);
    EXPECT_STREQ(plan_placement(c.topology, 5, c.usable).message,
                 "5 copies were asked for, but this process may use only 4 hardware threads");
  }
  hwloc_bitmap_free(kept);
}

TEST(Placement, TheProcessBindingNarrowsWhatIsUsable) {
  const LoadedTopology topology(nullptr);
  const hwloc_bitmap_t before = usable_cpuset(topology.t);
  ASSERT_NE(before, nullptr);
  const hwloc_bitmap_t one = hwloc_bitmap_alloc();
  hwloc_bitmap_only(one, static_cast<unsigned>(hwloc_bitmap_first(before)));
  ASSERT_EQ(hwloc_set_cpubind(topology.t, one, HWLOC_CPUBIND_PROCESS), 0);  // as taskset would
  const hwloc_bitmap_t usable = usable_cpuset(topology.t);
  // Restored before the checks, so that the rest of this process, later tests included, does not
  // stay confined to one CPU. The set to return to had to be read before the narrowing.
  hwloc_set_cpubind(topology.t, before, HWLOC_CPUBIND_PROCESS);
  EXPECT_TRUE(hwloc_bitmap_isequal(usable, one));
  EXPECT_EQ(plan_placement(topology.t, 1, usable).status, PLACEMENT_OK);
  EXPECT_STREQ(plan_placement(topology.t, 2, usable).message,
               "2 copies were asked for, but this process may use only 1 hardware thread");
  // The caller owns the bitmaps that usable_cpuset returns and frees them like its own.
  for (const hwloc_bitmap_t set : {before, one, usable}) hwloc_bitmap_free(set);
}

TEST(Placement, BindsEachThreadToItsPlannedThreadOnThisMachine) {
  const LoadedTopology topology(nullptr);
  const hwloc_bitmap_t usable = usable_cpuset(topology.t);
  // One copy per usable thread, so the loop below tries a binding to each of them.
  const int32_t threads = hwloc_bitmap_weight(usable);
  const Placement placement = plan_placement(topology.t, threads, usable);
  hwloc_bitmap_free(usable);
  ASSERT_EQ(placement.status, PLACEMENT_OK) << placement.message;
  const PlacementBinding binding{topology.t, &placement};
  for (int32_t copy = 0; copy < threads; ++copy) {
    int error = -1;
    std::string bound;
    int cpu = -1;
    // Each copy binds a thread of its own, so the binding ends with that thread and the test's
    // main thread keeps its own. Joining at once makes the captured locals ready to read.
    std::thread([&] {
      error = bind_to_placement(&binding, copy);
      hwloc_bitmap_t set = hwloc_bitmap_alloc();
      hwloc_get_cpubind(topology.t, set, HWLOC_CPUBIND_THREAD);
      char* text = nullptr;
      // The list form of a set with one bit is just its number, so it can be compared with the
      // planned index; a wider set would read like 0-3 and fail.
      hwloc_bitmap_list_asprintf(&text, set);
      bound = text;
      std::free(text);
      hwloc_bitmap_free(set);
      // Read after the binding, this shows that the thread really runs on the planned CPU, not
      // only that the mask was recorded.
      cpu = sched_getcpu();
    }).join();
    const int32_t planned = placement.copies[static_cast<size_t>(copy)].pu_os_index;
    EXPECT_EQ(error, 0) << copy;
    EXPECT_EQ(bound, std::to_string(planned)) << copy;
    EXPECT_EQ(cpu, planned) << copy;
  }
}

TEST(Placement, ARefusedBindingIsToldInOneLine) {
  const LoadedTopology topology(nullptr);
  Placement nowhere = plan_placement(topology.t, 1, nullptr);
  nowhere.copies[0].pu_os_index = 4000;  // no such hardware thread
  const PlacementBinding binding{topology.t, &nowhere};
  // Starts as success, so the assertion below passes only if the binding itself reports an error.
  int error = 0;
  std::thread([&] { error = bind_to_placement(&binding, 0); }).join();
  ASSERT_NE(error, 0);
  // The plan holds one copy, so index 1 is just past its end and must be refused by number.
  EXPECT_EQ(bind_to_placement(&binding, 1), EINVAL);  // no such copy
  char line[160];
  // A fixed EINVAL is passed instead of the error from above, so the expected text does not depend
  // on which code the system gave.
  bind_refusal_text(nowhere, 0, EINVAL, line, sizeof line);
  EXPECT_STREQ(line,
               "Copy 0 could not be bound to hardware thread 4000 (Invalid argument); "
               "it ran unbound");
}
