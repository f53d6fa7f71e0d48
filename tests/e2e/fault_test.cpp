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

// Runs the program in a fresh folder with input, its address space capped at 16 MB, which the
// program and its libraries fill to some 6 MB, so the sweep's arrays run out near 100000
// subintervals, long before the budget or the grid would end it; checks that the heap's refusal
// ends the sweep like the budget's and the run ends normally with a consistent file.
void expect_the_heap_to_end_the_sweep(const std::string& input) {
  const std::string folder = fresh_folder();
  RunSetup setup{input};
  setup.address_space = 16 << 20;
  const RunOutcome run = run_program(folder, setup);
  SweepReport report;
  std::string after_net;
  ASSERT_TRUE(ran_to_net_figure(run, 0, &report, &after_net));
  EXPECT_EQ(after_net, std::string(SUBMIT_PROMPT) + CLOSING_LINE);
  ResultsContent results;
  EXPECT_TRUE(results_of_cut_sweep(file_contents(folder + "/VANT.results"), report, &results));
}

// No memory limit is given, so only the heap can refuse.
TEST(Fault, HeapRefusalEndsTheSweepLikeTheBudget) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs far more address space than the cap allows";
#endif
  expect_the_heap_to_end_the_sweep("\nn\n");
}

// Limits of 4 GB and more are far above what the heap grants here: they once wrapped to 0 or
// 1 KB, and the run ended at once with the data-type message and an empty file.
TEST(Fault, LimitsOfFourGigabytesOrMoreLeaveTheHeapToEndTheSweep) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs far more address space than the cap allows";
#endif
  for (const char* answer : {"4194304", "4194305", "8388608"}) {
    SCOPED_TRACE(answer);
    expect_the_heap_to_end_the_sweep(std::string(answer) + "\nn\n");
  }
}
}  // namespace
