// The built vant program itself, run in a fresh folder: its options and its two early ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "options.h"
#include "program_run.h"
#include "support.h"

namespace {
// Runs the program in folder with input as its standard input and the given arguments.
RunOutcome run_with_arguments(const std::string& folder, const std::string& input,
                              const std::vector<std::string>& arguments) {
  RunSetup setup;
  setup.input = input;
  setup.arguments = arguments;
  const RunOutcome run = run_program(folder, setup);
  EXPECT_TRUE(run.finished && run.signal == 0);
  return run;
}

// Runs the program without arguments; a run never writes to standard error.
RunOutcome run_without_arguments(const std::string& folder, const std::string& input) {
  RunOutcome run = run_with_arguments(folder, input, {});
  EXPECT_EQ(run.errors, "");
  return run;
}
}  // namespace

TEST(Program, ALimitThatAdmitsNothingMeasurableEndsWithTheDataTypeMessage) {
  const std::string folder = fresh_folder();
  std::ofstream(folder + "/VANT.results") << "an earlier run\r\n";
  const RunOutcome run = run_without_arguments(folder, "1\n");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.console, banner_text() + "\nMemory limit(KB)? (Return for none)  " + PROBE_REPORT +
                             "\nData type for " VANT_BINARY " is too small\n");
  EXPECT_TRUE(std::filesystem::exists(folder + "/VANT.results"));
  EXPECT_EQ(file_contents(folder + "/VANT.results"), "");  // emptied at start
}

TEST(Program, AnUnopenableResultsFileEndsWithStatusOne) {
  const std::string folder = fresh_folder();
  std::filesystem::create_directory(folder + "/VANT.results");
  const RunOutcome run = run_without_arguments(folder, "64\n");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.console, banner_text() + "Could not open data file VANT.results\n");
}

TEST(Program, HelpAndVersionAnswerWithoutStartingARun) {
  struct Case {
    const char* arguments;
    std::string console;
  };
  const Case cases[] = {{"--help", printed_by(print_usage)},
                        {"-h", printed_by(print_usage)},
                        {"--version", "vant 1.0.0\n"},
                        {"-V", "vant 1.0.0\n"}};
  for (const Case& c : cases) {
    const std::string folder = fresh_folder();
    const RunOutcome run = run_with_arguments(folder, "64\n", {c.arguments});
    EXPECT_EQ(run.exit_status, 0) << c.arguments;
    EXPECT_EQ(run.console, c.console) << c.arguments;
    EXPECT_EQ(run.errors, "") << c.arguments;
    EXPECT_FALSE(std::filesystem::exists(folder + "/VANT.results")) << c.arguments;
  }
  EXPECT_NE(printed_by(print_usage).find("VANT.results"), std::string::npos);
}

TEST(Program, ABadArgumentLeavesAnEarlierResultsFileAlone) {
  const std::string folder = fresh_folder();
  std::ofstream(folder + "/VANT.results") << "an earlier run\r\n";
  const RunOutcome run = run_with_arguments(folder, "64\n", {"--bogus"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.console, "");
  EXPECT_EQ(run.errors, "vant: unknown option '--bogus'; see 'vant --help'\n");
  EXPECT_EQ(file_contents(folder + "/VANT.results"), "an earlier run\r\n");
}
