// The built vant program itself, run in a fresh folder: its options and its two early ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "options.h"
#include "program_run.h"
#include "support.h"

namespace {
// Runs the program in folder as setup says; it must end by itself.
RunOutcome run_to_end(const std::string& folder, const RunSetup& setup) {
  RunOutcome run = run_program(folder, setup);
  EXPECT_TRUE(run.finished && run.signal == 0);
  return run;
}

// Runs the program in folder with input as its standard input and the given arguments.
RunOutcome run_with_arguments(const std::string& folder, const std::string& input,
                              const std::vector<std::string>& arguments) {
  RunSetup setup;
  setup.input = input;
  setup.arguments = arguments;
  return run_to_end(folder, setup);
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
  RunSetup setup;
  setup.input = "1\n";
  setup.real_clock = true;  // a sped-up tick can fall inside a slow build's smallest runs
  const RunOutcome run = run_to_end(folder, setup);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.console, banner_text() + "\nMemory limit(KB)? (Return for none)  " + PROBE_REPORT +
                             "\nData type for " VANT_BINARY " is too small\n");
  EXPECT_TRUE(std::filesystem::exists(folder + "/VANT.results"));
  EXPECT_EQ(file_contents(folder + "/VANT.results"), "");  // emptied at start
}

TEST(Program, StartedWithStandardOutputClosedItWritesNoConsoleTextIntoTheResultsFile) {
  // As `vant >&-`: the results file, opened first, would take descriptor 1 and with it the text.
  const std::string folder = fresh_folder();
  RunSetup setup;
  setup.input = "1\n";      // ends with the data-type message, before any data line
  setup.real_clock = true;  // libfaketime opens a descriptor of its own, which would hide it
  setup.closed = {STDOUT_FILENO};
  const RunOutcome run = run_to_end(folder, setup);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(std::filesystem::exists(folder + "/VANT.results"));
  EXPECT_EQ(file_contents(folder + "/VANT.results"), "");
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
  const std::string usage = printed_by([](FILE* out) { print_usage(out, VANT_USAGE); });
  const Case cases[] = {
      {"--help", usage}, {"-h", usage}, {"--version", "vant 1.0.0\n"}, {"-V", "vant 1.0.0\n"}};
  for (const Case& c : cases) {
    const std::string folder = fresh_folder();
    const RunOutcome run = run_with_arguments(folder, "64\n", {c.arguments});
    EXPECT_EQ(run.exit_status, 0) << c.arguments;
    EXPECT_EQ(run.console, c.console) << c.arguments;
    EXPECT_EQ(run.errors, "") << c.arguments;
    EXPECT_FALSE(std::filesystem::exists(folder + "/VANT.results")) << c.arguments;
  }
  EXPECT_NE(usage.find("VANT.results"), std::string::npos);
  EXPECT_NE(usage.find("\nNext, see the run with vant-plot and send it to an archive with "
                       "vant-submit:\n  vant-plot VANT.results -o run.svg\n"
                       "  vant-submit --to URL VANT.results\n\n"),
            std::string::npos);
  EXPECT_NE(usage.find("P is 1 to 4096,"), std::string::npos);
  // What the data-type message means, with the least limit that works, shared by copies.
  for (const char* told : {"vant prints \"Data\ntype for vant is too small\", ends with status 0",
                           "least limit that works every time is 6145 KB",
                           "With --copies P the copies share the limit: give P times 6144 KB"}) {
    EXPECT_NE(usage.find(told), std::string::npos) << told;
  }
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

TEST(Program, ABadCopiesValueEndsBeforeTheResultsFile) {
  const std::string rule = ": a whole number from 1 to 4096, or 'all'; see 'vant --help'\n";
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--copies", "0"}, "vant: bad --copies value '0'" + rule},
      {{"--copies", "-1"}, "vant: bad --copies value '-1'" + rule},
      {{"--copies", "abc"}, "vant: bad --copies value 'abc'" + rule},
      {{"--copies", "2x"}, "vant: bad --copies value '2x'" + rule},
      {{"--copies", "1099511627776"}, "vant: bad --copies value '1099511627776'" + rule},
      {{"--copies", ""}, "vant: bad --copies value ''" + rule},
      {{"--copies"}, "vant: --copies needs a value" + rule},
      // A value is shown escaped and cut: 0x9b starts a terminal's control sequence.
      {{"--copies", std::string(100000, '9')},
       "vant: bad --copies value '" + std::string(64, '9') + "...'" + rule},
      {{"--copies=\x9b"
        "2J\xff"},
       "vant: bad --copies value '\\x9b2J\\xff'" + rule},
  };
  for (const auto& [arguments, error] : cases) {
    SCOPED_TRACE(arguments.back());
    const std::string folder = fresh_folder();
    std::ofstream(folder + "/VANT.results") << "an earlier run\r\n";
    const RunOutcome run = run_with_arguments(folder, "64\n", arguments);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.console, "");
    EXPECT_EQ(run.errors, error);
    EXPECT_EQ(file_contents(folder + "/VANT.results"), "an earlier run\r\n");
  }
}

TEST(Program, MoreCopiesThanHardwareThreadsAreRefusedBeforeTheResultsFile) {
  const std::string folder = fresh_folder();
  const RunOutcome run = run_with_arguments(folder, "64\n", {"--copies", "4096"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.console, "");
  EXPECT_TRUE(
      run.errors.starts_with("vant: 4096 copies were asked for, but this process may use only "))
      << run.errors;
  EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1);  // one line
  EXPECT_FALSE(std::filesystem::exists(folder + "/VANT.results"));
}
