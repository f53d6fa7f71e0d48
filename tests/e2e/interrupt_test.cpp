// Ctrl-C at a terminal: once while the program sweeps, twice, and outside the sweep; and the
// signals that end a run from outside: kill, a closed terminal, a reader that went away.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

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
  terminal.type_interrupt();
  std::string screen;
  ASSERT_TRUE(terminal.wait_until_shown(SUBMIT_PROMPT, &screen)) << screen;
  terminal.type_line("n");
  const RunOutcome run = terminal.finish();

  SweepReport report;
  std::string after_net;
  ASSERT_TRUE(ran_to_net_figure(run, 0, &report, &after_net));
  EXPECT_TRUE(report.stopped);
  EXPECT_EQ(after_net, std::string(SUBMIT_PROMPT) + CLOSING_LINE);
  // The data lines are the counts before the stopped one, each once.
  ResultsContent results;
  ASSERT_TRUE(results_of_cut_sweep(file_contents(folder + "/VANT.results"), report, &results));
  EXPECT_GE(results.data.size(), 19u);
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
