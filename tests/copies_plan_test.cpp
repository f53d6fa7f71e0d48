// The P-copy plan on synthetic machines: how many copies, the console line, the file's header,
// and the one warning for a refused binding.
#include "copies_plan.h"

#include <gtest/gtest.h>
#include <hwloc.h>

#include <cerrno>
#include <string>

#include "budget.h"
#include "loaded_topology.h"
#include "options.h"
#include "support.h"

namespace {
// A synthetic machine loaded into a topology that a plan then owns.
hwloc_topology_t synthetic(const char* description) {
  // release() gives up the handle, so the topology outlives the temporary that loaded it.
  return LoadedTopology(description).release();
}
}  // namespace

// Takes each machine through the whole path: the plan, the run made from it, then the header
// written from the plan.
TEST(CopiesPlan, PlacesTheCopiesAndSaysWhere) {
  struct Case {
    const char* machine;
    int32_t copies;
    int32_t placed;
    const char* console;
    const char* placement;  // the header's second line
  };
  // The first machine has 2 x 2 = 4 cores and 8 hardware threads. COPIES_ALL gives one copy per
  // core, so 4; six copies exceed the cores and are counted by hardware thread instead, 6 threads
  // on the same 4 cores. On the NUMA machine two copies land on different nodes of the one
  // package.
  const Case cases[] = {
      {"pack:2 core:2 pu:2", COPIES_ALL, 4,
       "Copies: 4 at once, one per core, on 4 cores (4 hardware threads, 2 packages, 1 NUMA "
       "node)\n",
       "#Placement: cores=4 threads=4 packages=2 numa=1\r\n"},
      {"pack:2 core:2 pu:2", 6, 6,
       "Copies: 6 at once, one per hardware thread, on 4 cores (6 hardware threads, 2 packages, "
       "1 NUMA node)\n",
       "#Placement: cores=4 threads=6 packages=2 numa=1\r\n"},
      {"numa:2 core:8 pu:1", 2, 2,
       "Copies: 2 at once, one per core, on 2 cores (2 hardware threads, 1 package, 2 NUMA "
       "nodes)\n",
       "#Placement: cores=2 threads=2 packages=1 numa=2\r\n"},
      {"core:1 pu:2", COPIES_ALL, 1,  // one core: all is one copy
       "Copies: 1 at once, one per core, on 1 core (1 hardware thread, 1 package, 1 NUMA node)\n",
       "#Placement: cores=1 threads=1 packages=1 numa=1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    CopiesPlan plan{};
    char message[PLACEMENT_MESSAGE_SIZE] = "";
    EXPECT_EQ(prepare_copies_plan(&plan, synthetic(c.machine), c.copies, stepping_clock, stderr,
                                  message, PLACEMENT_MESSAGE_SIZE),
              c.placed);
    EXPECT_STREQ(message, "");
    const RunPlan run = copies_run_plan(&plan);
    EXPECT_EQ(run.kernels, c.placed);
    EXPECT_STREQ(run.console_line, c.console);
    // The run points into the plan rather than holding a copy of the header, so the plan must stay
    // in place and unreleased while the run is in use.
    ASSERT_EQ(run.copies_header, &plan.header);
    EXPECT_EQ(run.cluster_header, nullptr);
    const std::string header =
        written_by([&plan](ResultsFile* results) { write_copies_header(results, plan.header); });
    // Only the text before the topology line is compared. If that line were absent, find would
    // give npos and the whole header would be compared.
    EXPECT_EQ(header.substr(0, header.find("#Topology: ")),
              "#Copies: " + std::to_string(c.placed) + "\r\n" + c.placement);
    // The first line feed must directly follow the first carriage return, so no bare line feed can
    // come before it.
    EXPECT_EQ(header.find('\n'), header.find("\r\n") + 1);
    EXPECT_EQ(header.substr(header.size() - 2), "\r\n");
    release_copies_plan(&plan);
  }
}

// 2 x 2 x 2 makes 8 hardware threads, so 9 copies is the smallest number refused.
TEST(CopiesPlan, MoreCopiesThanHardwareThreadsAreRefused) {
  CopiesPlan plan{};
  char message[PLACEMENT_MESSAGE_SIZE] = "";
  EXPECT_EQ(prepare_copies_plan(&plan, synthetic("pack:2 core:2 pu:2"), 9, stepping_clock, stderr,
                                message, PLACEMENT_MESSAGE_SIZE),
            0);
  EXPECT_STREQ(message,
               "9 copies were asked for, but this process may use only 8 hardware threads");
  release_copies_plan(&plan);
}

TEST(CopiesPlan, ARefusedBindingIsReportedOnceAndTheRunGoesOn) {
  CopiesPlan plan{};
  char message[PLACEMENT_MESSAGE_SIZE] = "";
  FILE* warnings = stream_with("");
  ASSERT_EQ(prepare_copies_plan(&plan, synthetic("core:2 pu:1"), 2, stepping_clock, warnings,
                                message, PLACEMENT_MESSAGE_SIZE),
            2);
  // The bind step returns an errno value, 0 for success: copy 0 binds and copy 1 is refused.
  plan.run.setup.bind = [](const void*, int32_t copy) { return copy == 1 ? EPERM : 0; };
  const RunPlan run = copies_run_plan(&plan);
  const BudgetGuard budget(NO_MEMORY_LIMIT);
  const GridFigures grid{67108864, 134217728, 9007199254740991};
  // Both rounds use the same run and meet the same refusal, which is what would show a repeated
  // warning. The status starts as STATUS_MEMORY so that the run itself has to set STATUS_OK.
  for (int32_t round = 0; round < 2; ++round) {
    const int32_t reps = 1;
    const int32_t n = 100;
    double gap = 0;
    RunStatus status = STATUS_MEMORY;
    EXPECT_GT(run.timed_run.run(run.timed_run.context, &reps, &gap, &grid.width, &grid.height,
                                &grid.max_whole, &n, &status),
              0.0);
    EXPECT_EQ(status, STATUS_OK);
  }
  // The stream's whole content is compared, so a second warning would fail here.
  EXPECT_EQ(contents_of(warnings),
            "vant: warning: Copy 1 could not be bound to hardware thread 1 (Operation not "
            "permitted); it ran unbound\n");
  std::fclose(warnings);
  release_copies_plan(&plan);
}
