// The built vant-compare on fixture runs: its whole report in each form, its files refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "program_run.h"
#include "support.h"

namespace {

// vant-compare in folder (the fixtures' by default) with args.
RunOutcome run_compare_program(const std::vector<std::string>& args,
                               const std::string& folder = std::filesystem::current_path()) {
  RunSetup setup;
  setup.program = VANT_COMPARE_BINARY;
  setup.arguments = args;
  setup.real_clock = true;
  return run_program(folder, setup);
}

// Each form of the report against its expected text: two runs of one machine, one held slower
// on L3, and a run of one sweep, against a repeated run.
TEST(CompareProgram, WritesEachReportWhole) {
  struct Case {
    std::vector<std::string> args;
    const char* golden;
  };
  const Case cases[] = {
      {{"base/run.results", "again/run.results", "slower/run.results", "single/run.results"},
       "golden/four.txt"},
      {{"--csv", "base/run.results", "slower/run.results"}, "golden/slower.csv"},
      {{"--json", "base/run.results", "single/run.results"}, "golden/single.json"},
      // Caches named on the command line take the place of the sweeps file's.
      {{"--cache", "L2=64K,L3=1M", "single/run.results", "again/run.results"}, "golden/named.txt"},
  };
  for (const Case& c : cases) {
    const RunOutcome run = run_compare_program(c.args);
    EXPECT_EQ(run.exit_status, 0) << c.golden;
    EXPECT_EQ(run.errors, "") << c.golden;
    EXPECT_EQ(run.console, file_contents(c.golden)) << c.golden;
  }
}

TEST(CompareProgram, AnswersHelpAndVersion) {
  RunOutcome run = run_compare_program({"--version"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.console, "vant-compare 1.0.0\n");
  run = run_compare_program({"-h"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.console.rfind("Usage: vant-compare [OPTION]... FILE1 FILE2 [FILE]...\n", 0), 0u);
}

TEST(CompareProgram, RefusesWhatItCannotCompare) {
  struct Case {
    std::vector<std::string> args;
    const char* errors;
  };
  const Case cases[] = {
      {{"base/run.results"},
       "vant-compare: give at least two results files: the first, then each to compare with "
       "it\nTry 'vant-compare --help' for more information.\n"},
      {{"--csv", "--json", "a", "b"},
       "vant-compare: --csv and --json exclude each other\n"
       "Try 'vant-compare --help' for more information.\n"},
      {{"base/run.results", "missing.results"},
       "cannot open missing.results: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    const RunOutcome run = run_compare_program(c.args);
    EXPECT_EQ(run.exit_status, 2) << c.errors;
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(run.console, "");
  }
}

// A sweeps file beside a results file of another run is set aside and said so; one that is no
// sweeps file is an error.
TEST(CompareProgram, TakesOnlyTheSweepsOfItsOwnRun) {
  const std::string data = std::filesystem::current_path();
  const std::string folder = fresh_folder();
  std::filesystem::create_directory(folder + "/other");
  std::filesystem::copy_file(data + "/single/run.results", folder + "/other/run.results");
  std::filesystem::copy_file(data + "/base/VANT.sweeps", folder + "/other/VANT.sweeps");
  RunOutcome run = run_compare_program({data + "/base/run.results", "other/run.results"}, folder);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_NE(run.console.find("file 2: other/run.results, one sweep: no interval (the sweeps "
                             "file beside it is another run's: the results file's line for 20 "
                             "subintervals is not the sweeps' median)\n"),
            std::string::npos)
      << run.console;
  write_file(folder + "/other/VANT.sweeps", "# VANT sweeps file: 2\n");
  run = run_compare_program({data + "/base/run.results", "other/run.results"}, folder);
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.errors.rfind("other/VANT.sweeps:1: ", 0), 0u) << run.errors;
  EXPECT_EQ(run.console, "");
}

// A repeated run of the built vant (its clock sped up), then vant-plot and vant-compare on it: a
// run set against a copy of itself changes nowhere, and both read its sweeps.
TEST(CompareProgram, ReadsARepeatedRunOfTheBuiltVant) {
  const std::string folder = fresh_folder();
  RunSetup setup;
  setup.input = "2048\nn\n";
  setup.arguments = {"--sweeps", "6", "--seed", "5"};
  const RunOutcome run = run_program(folder, setup);
  ASSERT_TRUE(run.finished);
  ASSERT_EQ(run.exit_status, 0) << run.console;
  std::filesystem::create_directory(folder + "/copy");
  for (const char* name : {"VANT.results", "VANT.sweeps"}) {
    std::filesystem::copy_file(folder + "/" + name, folder + "/copy/" + name);
  }

  const RunOutcome compared = run_compare_program({"VANT.results", "copy/VANT.results"}, folder);
  EXPECT_EQ(compared.exit_status, 0) << compared.errors;
  EXPECT_EQ(compared.console.rfind("file 1: VANT.results, 6 sweeps\nfile 2: copy/VANT.results, "
                                   "6 sweeps\n",
                                   0),
            0u)
      << compared.console;
  EXPECT_TRUE(std::regex_search(compared.console,
                                std::regex("\n0 of [0-9]+ counts changed; 0 of [0-9]+ levels?\n$")))
      << compared.console;

  RunSetup plot;
  plot.program = VANT_PLOT_BINARY;
  plot.arguments = {"VANT.results", "-o", "chart.svg"};
  plot.real_clock = true;
  const RunOutcome plotted = run_program(folder, plot);
  EXPECT_EQ(plotted.exit_status, 0) << plotted.errors;
  EXPECT_TRUE(std::regex_search(
      plotted.console, std::regex("\nfile 1: 6 sweeps, net ZELTS [0-9]+ over the sweeps \\(95 % "
                                  "interval [0-9]+ to [0-9]+\\)\n")))
      << plotted.console;
}

}  // namespace
