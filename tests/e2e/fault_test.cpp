// Whole runs that meet a fault of the machine: a results file that cannot take the writes, and
// a heap that refuses memory the budget would allow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "console_shape.h"
#include "expected_text.h"
#include "program_run.h"
#include "results_shape.h"
#include "support.h"

namespace {
TEST(Fault, FailedWritesToTheResultsFileAreReportedWithNonzeroStatus) {
  const std::string folder = fresh_folder();
  ASSERT_EQ(symlink("/dev/full", (folder + "/VANT.results").c_str()), 0);

  const RunOutcome run = run_program(folder, {"2048\ny\n" + typed_answers()});
  SweepReport report;
  std::string after_net;
  ASSERT_TRUE(ran_to_net_figure(run, 1, &report, &after_net));
  EXPECT_TRUE(
      after_net.ends_with("\nCould not write data file VANT.results: No space left on device\n" +
                          std::string(CLOSING_LINE)))
      << after_net;
  EXPECT_EQ(after_net.find("Thanks"), std::string::npos) << after_net;  // not as if all were well
}

// No memory limit is given, so only the heap can refuse: the address space is capped at 16 MB,
// which the program and its libraries fill to some 6 MB, so the sweep's arrays run out near
// 100000 subintervals, long before the budget or the grid would end it.
TEST(Fault, HeapRefusalEndsTheSweepLikeTheBudget) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs far more address space than the cap allows";
#endif
  const std::string folder = fresh_folder();
  RunSetup setup{"\nn\n"};
  setup.address_space = 16 << 20;
  const RunOutcome run = run_program(folder, setup);
  SweepReport report;
  std::string after_net;
  ASSERT_TRUE(ran_to_net_figure(run, 0, &report, &after_net));
  EXPECT_EQ(after_net, std::string(SUBMIT_PROMPT) + CLOSING_LINE);
  ResultsContent results;
  EXPECT_TRUE(results_of_cut_sweep(file_contents(folder + "/VANT.results"), report, &results));
}
}  // namespace
