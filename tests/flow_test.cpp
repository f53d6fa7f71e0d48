// Whole runs of the benchmark's flow with a scripted timed run, from banner to closing line.
#include "flow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "expected_text.h"
#include "interrupt.h"
#include "passes.h"
#include "settings.h"
#include "stop_request.h"
#include "support.h"

namespace {

struct FlowRun {
  int status;
  std::string console;
  std::string file;
};

FlowRun run_with(const std::string& input, std::function<ScriptedRun(int32_t, int32_t)> answer,
                 std::string path = "", const RunPlan* plan = scripted_plan()) {
  if (path.empty()) path = fresh_folder() + "/VANT.results";
  script = {};
  script.answer = std::move(answer);
  FILE* in = stream_with(input);
  FILE* out = stream_with("");
  FlowRun run{};
  reset_clock();
  run.status = run_vant(in, out, "./vant", path.c_str(), plan, stepping_clock);
  run.console = contents_of(out);
  run.file = file_contents(path);
  std::fclose(in);
  std::fclose(out);
  return run;
}

const double MAX_WHOLE = 9007199254740991.0;

// Counts 2 and 3 measure, 4 and above are refused; count 2 is slow once in the sweep.
ScriptedRun two_counts(int32_t n, int32_t call) {
  if (n > 3) return ScriptedRun{0, 0, STATUS_MEMORY};
  if (n == 2 && call == 2) return ScriptedRun{2.0, 1e6, STATUS_OK};  // first sweep run
  return ScriptedRun{n == 2 ? 0.5 : 1.0, n == 2 ? 1e6 : 5e5, STATUS_OK};
}

// Whether a stop was requested at each timed run, in order.
std::vector<bool> stop_seen;

// two_counts, except that the user stops the sweep during its run at count 4, which measures.
ScriptedRun stopped_at_four(int32_t n, int32_t call) {
  stop_seen.push_back(stop_requested());
  if (n == 4 && call == 4) {
    request_stop();
    return ScriptedRun{1.0, 1e5, STATUS_OK};
  }
  return two_counts(n, call);
}

// The timed runs made when the conditions probe began and ended its watch.
std::vector<size_t> probe_moments;

void note_begin(void*) {
  probe_moments.push_back(script.counts.size());
}

SweepConditions note_end(void*) {
  probe_moments.push_back(script.counts.size());
  return SweepConditions{true, 2.5, true, 3.25, 8, false, 0};
}

std::string formatted(const char* format, double value) {
  char text[128];
  std::snprintf(text, sizeof text, format, value);
  return text;
}
}  // namespace

// The sweep ends on a refused run, or on the user's stop, which replaces the memory-limited line
// and does not store the count it stopped; the run goes on with the samples it has. A plan of
// three kernels at once makes every rate, re-timed ones too, 3 x quality / time; its line
// follows the probe report (copies add their share of the limit) and its header, of copies or
// of a cluster, comes before the first data line, followed by the conditions a probe read
// around the sweep (the first pass) alone.
TEST(Flow, AWholeRunDeclined) {
  const CopiesDescription copies{3, 3, 3, 1, 1, "t"};
  RunPlan three = *scripted_plan();
  three.kernels = 3;
  three.console_line = "Copies: 3 at once\n";
  three.copies_header = &copies;
  const ClusterDescription cluster{3, 1, {{3, "h", "t"}}};
  RunPlan ranks = three;
  ranks.copies_header = nullptr;
  ranks.cluster_header = &cluster;
  const ConditionsProbe probe{note_begin, note_end, nullptr};
  RunPlan watched = three;
  watched.conditions = &probe;
  probe_moments.clear();
  struct Case {
    ScriptedRun (*answer)(int32_t n, int32_t call);
    const char* sweep_end;
    const RunPlan* plan;
    std::string header{};
  };
  const char* const memory_limited =
      "\nThis run was memory limited at 4 subintervals -> 252 bytes\n";
  const Case cases[] = {
      {two_counts, memory_limited, scripted_plan()},
      {two_counts, memory_limited, &three,
       "#Copies: 3\r\n#Placement: cores=3 threads=3 packages=1 numa=1\r\n#Topology: t\r\n"},
      {two_counts, memory_limited, &ranks,
       "#Ranks: 3\r\n#Copies: 1\r\n#Hosts: 1\r\n#Host: 3 h\r\n#Topology: t\r\n"},
      {two_counts, memory_limited, &watched,
       "#Copies: 3\r\n#Placement: cores=3 threads=3 packages=1 numa=1\r\n#Topology: t\r\n"
       "#Steal during sweep: 2.50%\r\n#Load during sweep: 3.25 of 8 processors busy\r\n"
       "#Throttling during sweep: unknown\r\n"},
      {stopped_at_four, "\nThis run was stopped by the user at 4 subintervals\n", scripted_plan()}};
  for (const Case& c : cases) {
    stop_seen.clear();
    const FlowRun run = run_with("64\nn\n", c.answer, "", c.plan);
    EXPECT_EQ(run.status, 0);
    const double r2 = (c.plan->kernels * gap_quality(MAX_WHOLE, 1e6)) / 0.5;
    const double r3 = (c.plan->kernels * gap_quality(MAX_WHOLE, 5e5)) / 1.0;
    const double net = (r2 - (r2 / 1.0) * 0.5) + r3;
    std::string plan_line = c.plan->console_line != nullptr ? c.plan->console_line : "";
    if (c.plan->copies_header != nullptr) {  // copies share the limit; a cluster's ranks do not
      plan_line += "Memory: the limit of 64 KB is shared, 21 KB for each of the 3 copies\n";
    }
    // Many kernels' re-timing names its count on a line of its own.
    const std::string marks =
        c.plan->kernels > 1 ? "Re-timing 2 subintervals, at most 999 tries: #\n" : "#";
    EXPECT_EQ(run.console, banner_text() + MEMORY_PROMPT + PROBE_REPORT + plan_line +
                               "Warning: Memory is not sufficient for > 0.8 second runs.\n"
                               "..." +
                               c.sweep_end + "\nDone with first pass. Now computing net ZELTS\n" +
                               marks + formatted("\nFinished with %lf net ZELTs\n", net) +
                               SUBMIT_PROMPT + CLOSING_LINE);
    char lines[200];
    std::snprintf(lines, sizeof lines,
                  "1.0000000000 %10.0lf %12.0lf            3        252\r\n"
                  "0.5000000000 %10.0lf %12.0lf            2        168\r\n",
                  r3, r3 * 1.0, r2, r2 * 0.5);
    EXPECT_EQ(run.file, c.header + lines);
    EXPECT_EQ(script.counts, (std::vector<int32_t>{2, 4, 2, 3, 4, 2}));
    EXPECT_EQ(script.reps, (std::vector<int32_t>{3, 3, 1, 1, 1, 1}));
  }
  // Calibration made two runs, the sweep three; the second pass's run came after the watch.
  EXPECT_EQ(probe_moments, (std::vector<size_t>{2, 5}));
  // The second pass's re-timing (the last run) of the stopped case found the stop request
  // withdrawn: it was whole.
  EXPECT_EQ(stop_seen, (std::vector<bool>{false, false, false, false, false, false}));
  EXPECT_FALSE(stop_requested());
}

TEST(Flow, AStopInTheSecondPassEndsTheRetimingAndKeepsTheRun) {
  // Count 2 took 2 s in the sweep, beside 1 s at count 3: its re-timing is stopped by the user,
  // so it is forced to count 3's time with the quality it had.
  std::vector<RunPhase> phases;  // at each timed run
  const FlowRun run = run_with("\nn\n", [&phases](int32_t n, int32_t call) {
    phases.push_back(current_run_phase());
    if (call == 5) request_stop();  // the second pass's first re-timing
    return two_counts(n, call);
  });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(phases, (std::vector<RunPhase>{PHASE_RESULTS_OPEN, PHASE_RESULTS_OPEN, PHASE_SWEEP,
                                           PHASE_SWEEP, PHASE_SWEEP, PHASE_SECOND_PASS}));
  const size_t done = run.console.find("\nDone with first pass");
  ASSERT_NE(done, std::string::npos);
  const double r3 = gap_quality(MAX_WHOLE, 5e5) / 1.0;
  EXPECT_EQ(run.console.substr(done),
            "\nDone with first pass. Now computing net ZELTS\n"
            "# Re-timing stopped by the user at 2 subintervals\n"
            " Forcing a time for 2 subintervals\n" +
                formatted("\nFinished with %lf net ZELTs\n", r3) + SUBMIT_PROMPT + CLOSING_LINE);
  const double r2 = gap_quality(MAX_WHOLE, 1e6) / 2.0 * 2.0 / 1.0;  // its sweep quality, over 1 s
  char lines[200];
  std::snprintf(lines, sizeof lines,
                "1.0000000000 %10.0lf %12.0lf            3        252\r\n"
                "1.0000000000 %10.0lf %12.0lf            2        168\r\n",
                r3, r3, r2, r2);
  EXPECT_EQ(run.file, lines);
  EXPECT_FALSE(stop_requested());  // withdrawn before the questions, whose Ctrl-C ends the run
}

TEST(Flow, AWholeRunSubmitted) {
  const FlowRun run = run_with("\ny\nMe\n", two_counts);
  EXPECT_EQ(run.status, 0);
  const size_t finished = run.console.find("\nFinished with ");
  ASSERT_NE(finished, std::string::npos);
  const std::string figure =
      run.console.substr(finished + 15, run.console.find(' ', finished + 15) - finished - 15);
  EXPECT_NE(run.file.find("#Name: Me\r\n#Address: , , , \r\n"), std::string::npos);
  const std::string last = "#Net ZELTS:  " + figure + "\r\n";
  ASSERT_GE(run.file.size(), last.size());
  EXPECT_EQ(run.file.substr(run.file.size() - last.size()), last);
  const std::string tail = thanks_text() + CLOSING_LINE;
  EXPECT_EQ(run.console.substr(run.console.size() - tail.size()), tail);
}

TEST(Flow, AnUnopenableResultsFileEndsBeforeThePrompt) {
  const std::string folder = fresh_folder();
  const FlowRun run = run_with("64\n", two_counts, folder);  // a folder cannot be opened as a file
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console, banner_text() + "Could not open data file " + folder + "\n");
  EXPECT_TRUE(script.counts.empty());
}

TEST(Flow, NothingMeasurableEndsWithTheDataTypeMessageAndAnEmptyFile) {
  const std::string path = fresh_folder() + "/VANT.results";
  {
    std::ofstream old(path);
    old << "an earlier run\r\n";
  }
  const FlowRun run = run_with(
      "1\n",
      [](int32_t, int32_t) {
        return ScriptedRun{0, 1, STATUS_OK};
      },
      path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console,
            banner_text() + MEMORY_PROMPT + PROBE_REPORT + "\nData type for ./vant is too small\n");
  EXPECT_EQ(run.file, "");
}

TEST(Flow, AnEmptySweepEndsWithoutANetFigure) {
  // Calibration measures count 2; the sweep's first run at 2 is refused by the heap.
  const FlowRun run = run_with("\n", [](int32_t, int32_t call) {
    return call < 2 ? ScriptedRun{0.5, 1, STATUS_OK} : ScriptedRun{0, 0, STATUS_MEMORY};
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console.substr(run.console.find("\nThis run")),
            "\nThis run was memory limited at 2 subintervals -> 0 bytes\n"
            "\nDone with first pass. Now computing net ZELTS\n"
            "\nNo subinterval count could be measured: there is no net ZELTs figure\n" +
                std::string(CLOSING_LINE));
  EXPECT_EQ(run.file, "");
}

// A failed write is reported after the last question or the decline, in place of any thanks.
TEST(Flow, AFailedWriteIsReportedBeforeTheClosingLine) {
  struct Case {
    const char* input;
    const char* last_prompt;
  };
  const Case cases[] = {{"\nn\n", SUBMIT_PROMPT}, {"\ny\n", QUESTION_PROMPTS[13]}};
  for (const Case& c : cases) {
    const FlowRun run = run_with(c.input, two_counts, "/dev/full");
    EXPECT_EQ(run.status, 1);
    const std::string tail = c.last_prompt +
                             std::string(
                                 "\nCould not write data file /dev/full: No space left "
                                 "on device\n") +
                             CLOSING_LINE;
    EXPECT_EQ(run.console.substr(run.console.size() - tail.size()), tail) << c.input;
  }
}

TEST(Flow, ASweepStoppedAtItsFirstCountHasNothingToSettle) {
  // The stop comes before the run at 2 makes a trial, so the status is the calibration's last:
  // a refusal, which must not bring the memory-limited line.
  const FlowRun run = run_with("\nn\n", [](int32_t, int32_t call) {
    if (call == 2) request_stop();
    return call == 0 ? ScriptedRun{0.5, 1, STATUS_OK} : ScriptedRun{0, 0, STATUS_MEMORY};
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console.substr(run.console.find("Warning")),
            "Warning: Memory is not sufficient for > 0.8 second runs.\n"
            ".\nThis run was stopped by the user at 2 subintervals\n"
            "\nDone with first pass. Now computing net ZELTS\n"
            "\nNo subinterval count could be measured: there is no net ZELTs figure\n" +
                std::string(CLOSING_LINE));
  EXPECT_EQ(run.file, "");
  EXPECT_FALSE(stop_requested());
}
