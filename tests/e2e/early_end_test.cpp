// The runs that end before any measurement: no results file, and no measurable time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "expected_text.h"
#include "program_run.h"
#include "results_shape.h"

namespace {
TEST(EarlyEnd, ResultsFileThatCannotBeOpenedEndsBeforeThePrompt) {
  FreshFolder folder;
  const std::string results = folder.file("VANT.results");
  ASSERT_EQ(mkdir(results.c_str(), 0755), 0);  // a folder in the way: not even root can open it

  const RunOutcome run = run_program(folder.path(), {"2048\nn\n", false});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.console, banner() + "Could not open data file VANT.results\n");
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(std::filesystem::is_empty(results));
}

// A limit of 1 KB admits runs up to 10 subintervals, far too short for the real clock's
// milliseconds, so calibration measures nothing and the run ends. An old file is emptied.
TEST(EarlyEnd, NoMeasurableTimeEndsWithTheDataTypeMessageAndAnEmptyFile) {
  for (const bool old_file : {false, true}) {
    SCOPED_TRACE(old_file ? "old results file present" : "no results file before");
    FreshFolder folder;
    const std::string results = folder.file("VANT.results");
    if (old_file) std::ofstream(results) << "0.5000000000        100           50\r\n#Name: x\r\n";

    const RunOutcome run = run_program(folder.path(), {"1\n", false});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.console, banner() + MEMORY_PROMPT + probe_report() + "\nData type for " +
                               program_path() + " is too small\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(std::filesystem::is_regular_file(results));
    EXPECT_EQ(file_bytes(results), "");
  }
}
}  // namespace
