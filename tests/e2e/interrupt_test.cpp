// Ctrl-C at a terminal: once while the program sweeps or re-times, twice, and at the prompts,
// also under make run; and the signals that end a run from outside: kill, a closed terminal, a
// reader that went away.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console_shape.h"
#include "expected_text.h"
#include "program_run.h"
#include "results_shape.h"
#include "support.h"

namespace {
// 64 MB: a sweep of some hundred counts, so one stopped after twenty dots is stopped early.
constexpr char MEMORY_LIMIT_KB[] = "65536";
constexpr char TWENTY_DOTS[] = "....................";

// Starts the program in folder, answers the memory prompt and waits for twenty dots.
::testing::AssertionResult sweeping(TerminalRun* terminal) {
  std::string screen;
  if (!terminal->wait_until_shown(MEMORY_PROMPT, &screen)) {
    return ::testing::AssertionFailure() << "no memory prompt:\n" << screen;
  }
  terminal->type_line(MEMORY_LIMIT_KB);
  if (!terminal->wait_until_seen(TWENTY_DOTS, &screen) &&
      screen.find(TWENTY_DOTS) == std::string::npos) {
    return ::testing::AssertionFailure() << "the sweep did not get under way:\n" << screen;
  }
  return ::testing::AssertionSuccess();
}

/*
** Types Ctrl-C, declines the submission and reads the console of the run to its end (into
** report): it must end with status 0, the submission prompt and the closing line.
*/
::testing::AssertionResult interrupted_and_declined(TerminalRun* terminal, SweepReport* report) {
  terminal->type_interrupt();
  std::string screen;
  if (!terminal->wait_until_shown(SUBMIT_PROMPT, &screen)) {
    return ::testing::AssertionFailure() << "no submission prompt:\n" << screen;
  }
  terminal->type_line("n");
  std::string after_net;
  if (::testing::AssertionResult read =
          ran_to_net_figure(terminal->finish(), 0, report, &after_net);
      !read) {
    return read;
  }
  if (after_net != std::string(SUBMIT_PROMPT) + CLOSING_LINE) {
    return ::testing::AssertionFailure() << "after the net figure:\n" << after_net;
  }
  return ::testing::AssertionSuccess();
}

// Checks that run ended at once with status and took its results file in folder with it.
void expect_ended_without_results(const RunOutcome& run, int status, const std::string& folder) {
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.exit_status, status) << "signal " << run.signal << ", console:\n" << run.console;
  EXPECT_EQ(run.console.find("Choose Quit"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder + "/VANT.results"));
}
}  // namespace

TEST(Interrupted, OnceWhileSweepingKeepsTheCountsMeasuredAndCompletesTheFile) {
  const std::string folder = fresh_folder();
  TerminalRun terminal(folder);
  ASSERT_TRUE(sweeping(&terminal));
  SweepReport report;
  ASSERT_TRUE(interrupted_and_declined(&terminal, &report));
  EXPECT_TRUE(report.stopped);
  // The data lines are the counts before the stopped one, each once.
  ResultsContent results;
  ASSERT_TRUE(results_of_cut_sweep(file_contents(folder + "/VANT.results"), report, &results));
  EXPECT_GE(results.data.size(), 19u);
  EXPECT_EQ(results.trailer, "");
}

namespace {
// Sets the sped-up clock that a run reads from file, replacing the file whole so that the run
// never reads half of it.
void set_clock(const std::string& file, const std::string& setting) {
  std::ofstream(file + ".new") << setting << "\n";
  std::filesystem::rename(file + ".new", file);
}

// Seconds since start, rounded up.
long seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::ceil<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

TEST(Interrupted, OnceWhileRetimingKeepsEveryCountMeasuredAndCompletesTheFile) {
  // The clock runs 100 times slower for some counts in the middle of the sweep, which ends when
  // it is fast again and the rate falls below a tenth. The count before the slow ones then stays
  // slower than the next however often it is timed again: the second pass re-times it for long.
  const std::string folder = fresh_folder();
  const std::string clock = folder + "/clock";
  set_clock(clock, "+0 x1000");
  const auto start = std::chrono::steady_clock::now();  // before the run's clock starts
  RunSetup setup;
  setup.clock_file = clock;
  TerminalRun terminal(folder, setup);
  std::string screen;
  ASSERT_TRUE(terminal.wait_until_shown(MEMORY_PROMPT, &screen)) << screen;
  terminal.type_line("");  // no limit: the sweep goes on until the clock is fast again
  ASSERT_TRUE(terminal.wait_until_seen(TWENTY_DOTS, &screen)) << screen;
  // Slowing down makes the clock jump forward, by at least a second: it may lengthen one
  // trial, whose time is not the fastest, but never go back.
  const std::string offset = "+" + std::to_string((seconds_since(start) + 2) * 990);
  set_clock(clock, offset + " x10");
  ASSERT_TRUE(terminal.wait_until_seen(TWENTY_DOTS, &screen)) << screen;
  set_clock(clock, offset + " x1000");
  ASSERT_TRUE(terminal.wait_until_seen("Now computing net ZELTS\n#", &screen)) << screen;
  SweepReport report;
  ASSERT_TRUE(interrupted_and_declined(&terminal, &report));
  EXPECT_FALSE(report.stopped);
  EXPECT_TRUE(report.retiming_stopped);
  EXPECT_LT(report.retimings, 999);
  // Every count of the sweep has its line, times never decrease, and the net figure is theirs.
  ResultsContent results;
  ASSERT_TRUE(read_results(file_contents(folder + "/VANT.results"), &results));
  EXPECT_EQ(results.data.size(), static_cast<size_t>(report.dots));
  EXPECT_TRUE(data_lines_consistent(results.data));
  EXPECT_TRUE(net_agrees(results.data, std::stod(report.net_zelts)));
  EXPECT_EQ(results.trailer, "");
}

TEST(Interrupted, TwiceWhileSweepingEndsTheRun) {
  const std::string folder = fresh_folder();
  TerminalRun terminal(folder);
  ASSERT_TRUE(sweeping(&terminal));
  terminal.interrupt();
  terminal.interrupt();
  expect_ended_without_results(terminal.finish(), 130, folder);
}

TEST(Interrupted, AtThePromptsEndsTheRun) {
  struct Case {
    const char* where;
    bool after_the_sweep;
  };
  for (const Case c : {Case{"the memory prompt", false}, Case{"the submission question", true}}) {
    SCOPED_TRACE(c.where);
    const std::string folder = fresh_folder();
    std::ofstream(folder + "/VANT.results") << "an earlier run\r\n";
    TerminalRun terminal(folder);
    std::string screen;
    ASSERT_TRUE(terminal.wait_until_shown(MEMORY_PROMPT, &screen)) << screen;
    if (c.after_the_sweep) {
      terminal.type_line("2048");  // a short sweep, whose data lines are then already written
      ASSERT_TRUE(terminal.wait_until_shown(SUBMIT_PROMPT, &screen)) << screen;
    }
    terminal.type_interrupt();
    expect_ended_without_results(terminal.finish(), 130, folder);
  }
}

TEST(EndedFromOutside, WhileSweepingEndsTheRunLikeASecondCtrlC) {
  struct Case {
    const char* how;
    int status;  // 128 + the signal
    std::function<RunOutcome(TerminalRun*)> end;
  };
  const auto kill_with = [](int signal) {
    return [signal](TerminalRun* terminal) {
      terminal->send_signal(signal);
      return terminal->finish();
    };
  };
  const Case cases[] = {
      {"SIGTERM (kill, timeout, a batch system)", 143, kill_with(SIGTERM)},
      {"SIGHUP", 129, kill_with(SIGHUP)},
      {"the terminal closes", 129, [](TerminalRun* terminal) { return terminal->hang_up(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string folder = fresh_folder();
    TerminalRun terminal(folder);
    ASSERT_TRUE(sweeping(&terminal));
    expect_ended_without_results(c.end(&terminal), c.status, folder);
  }
}

TEST(EndedFromOutside, AReaderOfTheConsoleThatGoesAwayEndsTheRun) {
  const std::string folder = fresh_folder();
  RunSetup setup{std::string(MEMORY_LIMIT_KB) + "\n"};
  setup.output_limit = 1;  // as `vant | head -c 1`: the next write meets a closed pipe, SIGPIPE
  expect_ended_without_results(run_program(folder, setup), 141, folder);
}

namespace {
// The command line of make run in this build folder.
const std::vector<std::string> MAKE_RUN = {VANT_MAKE, "-f", VANT_MAKEFILE, "run",
                                           "BUILD=" VANT_BUILD_FOLDER};

// Stops the sweep of make run with Ctrl-C, declines the submission and checks that vant's file
// is complete; returns the terminal's screen from there to vant's end.
std::string stop_gently_under_make(TerminalRun* terminal, const std::string& folder) {
  terminal->type_interrupt();
  std::string screen;
  EXPECT_TRUE(terminal->wait_until_shown(SUBMIT_PROMPT, &screen)) << screen;
  terminal->type_line("n");
  EXPECT_TRUE(terminal->wait_until_seen(CLOSING_LINE, &screen)) << screen;
  EXPECT_NE(screen.find("This run was stopped by the user"), std::string::npos) << screen;
  ResultsContent results;
  EXPECT_TRUE(read_results(file_contents(folder + "/VANT.results"), &results));
  EXPECT_FALSE(results.data.empty());
  return screen;
}

// Checks that the terminal's program ended with status 0 and no word of an interrupt from make.
void expect_vants_own_status(TerminalRun* terminal) {
  const RunOutcome run = terminal->finish();
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.exit_status, 0) << "signal " << run.signal << ", console:\n" << run.console;
  EXPECT_EQ(run.console.find("Interrupt"), std::string::npos) << run.console;
}
}  // namespace

// One test for both, so that no two make runs check the build folder at the same time.
TEST(MakeRun, CtrlCReachesVantAloneAndCtrlZStopsTheWholeJob) {
  {
    // make, in the terminal's foreground with vant, would take the Ctrl-C too and end with
    // "Interrupt" and SIGINT, however vant ended.
    SCOPED_TRACE("Ctrl-C under make");
    const std::string folder = fresh_folder();
    RunSetup make_run;
    make_run.program = MAKE_RUN[0];
    make_run.arguments.assign(MAKE_RUN.begin() + 1, MAKE_RUN.end());
    TerminalRun terminal(folder, make_run);
    ASSERT_TRUE(sweeping(&terminal));
    stop_gently_under_make(&terminal, folder);
    expect_vants_own_status(&terminal);
  }
  // An interactive shell above make, as a user has: the job it sees stopped is make's.
  SCOPED_TRACE("Ctrl-Z, fg and Ctrl-C under a shell");
  const std::string folder = fresh_folder();
  RunSetup shell;
  shell.program = VANT_BASH;
  shell.arguments = {"--norc", "--noprofile", "-i"};
  TerminalRun terminal(folder, shell);
  // Each line is typed once the shell waits for it: it drops what was typed ahead when a job
  // stops.
  constexpr char PROMPT[] = "ready> ";
  terminal.type_line(std::string("PS1='") + PROMPT + "'");
  std::string screen;
  ASSERT_TRUE(terminal.wait_until_shown(PROMPT, &screen)) << screen;
  std::string command;
  for (const std::string& word : MAKE_RUN) command += "'" + word + "' ";
  terminal.type_line(command);
  ASSERT_TRUE(sweeping(&terminal));
  terminal.type_suspend();
  ASSERT_TRUE(terminal.wait_until_seen("Stopped", &screen)) << screen;
  ASSERT_TRUE(terminal.wait_until_shown(PROMPT, &screen)) << screen;
  terminal.type_line("fg");
  ASSERT_TRUE(terminal.wait_until_seen("....", &screen)) << "vant goes on:\n" << screen;
  stop_gently_under_make(&terminal, folder);
  ASSERT_TRUE(terminal.wait_until_shown(PROMPT, &screen)) << screen;
  terminal.type_line("exit $?");  // make's status
  expect_vants_own_status(&terminal);
}
