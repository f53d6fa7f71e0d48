// A repeated run: the seeded orders, the medians, and whole runs of scripted sweeps, each in a
// process of its own, from the dialogue to the sweeps file.
#include "sweeps.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "budget.h"
#include "expected_text.h"
#include "interrupt.h"
#include "stop_request.h"
#include "support.h"
#include "sweep_median.h"
#include "sweep_plan.h"
#include "sweep_worker.h"
#include "sweeps_file.h"
#include "trial_log.h"

namespace {
TEST(SweepPlan, OrdersAreSeededUniformPermutations) {
  std::vector<int32_t> counts;
  for (int32_t n = 2; n < 60; ++n) counts.push_back(n);
  std::mt19937_64 one(42);
  std::mt19937_64 again(42);
  const std::vector<int32_t> first = shuffled_order(counts, &one);
  EXPECT_EQ(first, shuffled_order(counts, &again));  // the seed gives the order back
  EXPECT_NE(first, shuffled_order(counts, &one));    // each sweep has an order of its own
  EXPECT_NE(first, counts);
  std::vector<int32_t> sorted = first;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, counts);
  // Pinned: a later build must give a recorded seed's orders back.
  std::mt19937_64 pinned(7);
  EXPECT_EQ(shuffled_order({2, 3, 4, 5, 6}, &pinned), (std::vector<int32_t>{3, 5, 6, 4, 2}));

  // Each of the six orders of three counts about equally often: 60000 draws, 10000 expected
  // each, a fixed seed so the figures never vary (each within 3 %, over 7 standard deviations).
  std::map<std::vector<int32_t>, int> seen;
  std::mt19937_64 many(1);
  for (int i = 0; i < 60000; ++i) ++seen[shuffled_order({1, 2, 3}, &many)];
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [order, times] : seen) {
    EXPECT_NEAR(times, 10000, 300) << order[0] << order[1] << order[2];
  }
}

TEST(SweepPlan, TimeLeftIsWordedInItsUnit) {
  const struct {
    double so_far;
    int32_t done;
    int32_t remaining;
    const char* text;
  } cases[] = {
      {10.0, 1, 2, "about 20 seconds left"},
      {1.0, 2, 1, "about 1 second left"},
      {89.0, 1, 1, "about 89 seconds left"},
      {90.0, 1, 1, "about 2 minutes left"},  // 1.5 rounds up
      {60.0, 1, 1, "about 60 seconds left"},
      {600.0, 2, 9, "about 45 minutes left"},
      {5400.0, 1, 1, "about 1.5 hours left"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(time_left_text(c.so_far, c.done, c.remaining), c.text) << c.so_far;
  }
}

// The median of each count over sweeps whose own times never fall: the middle value, or the
// mean of the middle two, and never falling either.
TEST(SweepMedian, MiddleValuesThatKeepTheSweepsOrder) {
  EXPECT_EQ(median_of({3.0, 1.0, 2.0}), 2.0);
  EXPECT_EQ(median_of({4.0, 1.0, 3.0, 2.0}), 2.5);
  EXPECT_EQ(median_of({7.0}), 7.0);
  EXPECT_EQ(median_of({1.0, 1.0}), 1.0);
  std::mt19937_64 generator(3);
  std::uniform_real_distribution<double> step(0.0, 1e-3);
  for (int sweeps = 2; sweeps <= 9; ++sweeps) {
    std::vector<std::vector<double>> times(static_cast<size_t>(sweeps));
    for (std::vector<double>& sweep : times) {
      double t = step(generator);
      for (int count = 0; count < 200; ++count) sweep.push_back(t += step(generator));
    }
    double previous = 0.0;
    for (size_t count = 0; count < 200; ++count) {
      std::vector<double> at;
      for (const std::vector<double>& sweep : times) at.push_back(sweep[count]);
      const double median = median_of(at);
      EXPECT_GE(median, previous) << sweeps << " sweeps, count " << count;
      previous = median;
    }
  }
}

// The sweep a scripted worker times: 0 in the run itself (its calibration), then from 1.
int32_t scripted_sweep = 0;
// Set by the launcher for the sweep whose worker it starts: a stop asked right after.
int32_t stop_at_sweep = 0;
// The sweep whose worker ends at once without a word, as one that cannot start does.
int32_t silent_sweep = 0;

/*
** Counts 2 and 3 measure, 4 and above are refused. Each sweep has its own times; the second
** is slow at 2 on its first timing, which its re-timing mends. Each run logs two trials, the
** slower first.
*/
ScriptedRun scripted_sweeps(int32_t n, int32_t) {
  if (n > 3) return ScriptedRun{0, 0, STATUS_MEMORY};
  static int32_t timings_of_two = 0;  // in this process
  const bool two = n == 2;
  double time = two ? 0.5 : 1.0;
  if (scripted_sweep == 2) time = two ? (timings_of_two++ == 0 ? 1.5 : 0.75) : 1.25;
  if (scripted_sweep == 3) time = two ? 0.25 : 0.75;
  log_trial(time * 2);
  log_trial(time);
  return ScriptedRun{time, two ? 1e6 : 5e5, STATUS_OK};
}

// Starts a scripted worker as a process of its own (fork without exec), serving one sweep.
bool start_scripted_worker(void*, WorkerChannel* channel) {
  int request[2];
  int news[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, request) != 0 || pipe(news) != 0) return false;
  ++scripted_sweep;
  const pid_t pid = fork();
  if (pid == 0) {
    close(request[1]);
    close(news[0]);
    if (scripted_sweep == silent_sweep) _exit(1);
    SweepRequest asked{};
    const bool read = read_whole(request[0], &asked, sizeof asked);
    _exit(read ? serve_sweep(&asked, scripted_plan(), nullptr, stepping_clock, news[1]) : 2);
  }
  close(request[0]);
  close(news[1]);
  *channel = WorkerChannel{request[1], news[0], pid};
  if (scripted_sweep == stop_at_sweep) request_stop();
  return pid > 0;
}

struct SweepsRun {
  int status;
  std::string console;
  std::string results;
  std::string sweeps;  // the sweeps file, empty when none
};

// The record the run's report was handed, and the report: a mark where it prints.
SweepsFile reported;
void report_mark(void*, const SweepsFile& record, const SampleTable&, FILE* out) {
  reported = record;
  std::fputs("(report)\n", out);
}

// A whole run of sweeps with the scripted workers, in a fresh folder, after earlier holds the
// sweeps file's contents left there by an earlier run.
SweepsRun run_sweeps(int32_t sweeps, const std::string& earlier = "") {
  const std::string folder = fresh_folder();
  const std::string path = folder + "/VANT.results";
  if (!earlier.empty()) std::ofstream(folder + "/VANT.sweeps") << earlier;
  script = {};
  script.answer = scripted_sweeps;
  scripted_sweep = 0;
  SweepsFile machine{};
  machine.copies = 1;
  machine.ranks = 1;
  machine.cache_source = "hwloc";
  machine.caches = {{"L1", 49152}, {"L2", 1048576}};
  machine.huge_pages = "always [madvise] never";
  machine.randomisation = "2";
  SweepsSetup setup{sweeps, 5, WorkerLauncher{start_scripted_worker, nullptr}, machine,
                    SweepsReport{report_mark, nullptr}};
  const MeasureStep step{measure_sweeps, &setup};
  FILE* in = stream_with("64\nn\n");
  FILE* out = stream_with("");
  reset_clock(10.0);
  SweepsRun run{};
  run.status =
      run_vant_measuring(in, out, "./vant", path.c_str(), scripted_plan(), stepping_clock, &step);
  run.console = contents_of(out);
  run.results = file_contents(path);
  std::ifstream companion(folder + "/VANT.sweeps");
  if (companion) run.sweeps = file_contents(folder + "/VANT.sweeps");
  std::fclose(in);
  std::fclose(out);
  enter_run_phase(PHASE_RESULTS_CLOSED);
  return run;
}

std::string formatted(const char* format, double a, double b = 0, double c = 0, double d = 0) {
  char text[300];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

const double MAX_WHOLE = 9007199254740991.0;
const double Q2 = gap_quality(MAX_WHOLE, 1e6);
const double Q3 = gap_quality(MAX_WHOLE, 5e5);

// Three sweeps in processes of their own: the console, the medians in the results file, every
// trial in the sweeps file, read back by its reader.
TEST(Sweeps, ThreeScriptedSweepsWriteTheirMediansAndEveryTrial) {
  stop_at_sweep = 0;
  const SweepsRun run = run_sweeps(3, "stale");
  EXPECT_EQ(run.status, 0);
  // The medians: 0.5 of (0.5, 0.75, 0.25) at 2, 1.0 of (1.0, 1.25, 0.75) at 3.
  const double r2 = Q2 / 0.5;
  const double r3 = Q3 / 1.0;
  const double net = (r2 - (r2 / 1.0) * 0.5) + r3;
  EXPECT_EQ(run.console, banner_text() + MEMORY_PROMPT + PROBE_REPORT +
                             "Warning: Memory is not sufficient for > 0.8 second runs.\n"
                             "\nSweeps: 3, each in a process of its own (seed 5)\n"
                             "Sweep 1 of 3: ...\n"  // the refused run at 4 ends it
                             "Sweep 2 of 3, about 20 seconds left: ..#\n"
                             "Sweep 3 of 3, about 10 seconds left: ..\n"
                             "\nDone with 3 sweeps. Now computing net ZELTS\n" +
                             formatted("\nFinished with %lf net ZELTs\n", net) + "(report)\n" +
                             SUBMIT_PROMPT + CLOSING_LINE);
  EXPECT_EQ(run.results, formatted("1.0000000000 %10.0lf %12.0lf            3        252\r\n"
                                   "0.5000000000 %10.0lf %12.0lf            2        168\r\n",
                                   r3, r3, r2, r2 * 0.5));

  // The sweeps' own net figures, each from its own settled times.
  const double net1 = net;
  const double net2 = (Q2 / 0.75 - (Q2 / 0.75 / 1.25) * 0.75) + Q3 / 1.25;
  const double net3 = (Q2 / 0.25 - (Q2 / 0.25 / 0.75) * 0.25) + Q3 / 0.75;
  std::string expected =
      "# VANT sweeps file: 1\n# seed: 5\n# sweeps: 3\n# copies: 1\n# ranks: 1\n"
      "# processes: own\n# memory limit: 65536 bytes\n"
      "# calibration: 2 subintervals, 0.5 seconds per call\n"
      "# cache sizes: hwloc L1=49152 L2=1048576\n"
      "# transparent huge pages: always [madvise] never\n# huge page defrag: unknown\n"
      "# address space randomisation: 2\n" +
      formatted(
          "# sweep 1: net %.6f ZELTS, 10.000 seconds, steal unknown, load unknown, "
          "throttling unknown\n",
          net1) +
      formatted(
          "# sweep 2: net %.6f ZELTS, 10.000 seconds, steal unknown, load unknown, "
          "throttling unknown\n",
          net2) +
      formatted(
          "# sweep 3: net %.6f ZELTS, 10.000 seconds, steal unknown, load unknown, "
          "throttling unknown\n",
          net3) +
      std::string(SWEEPS_CSV_HEADER) + "\n";
  // The rows are checked through the reader below, their figures as doubles.
  ASSERT_GT(run.sweeps.size(), expected.size());
  EXPECT_EQ(run.sweeps.substr(0, expected.size()), expected);

  SweepsFile file{};
  ParseError error{};
  ASSERT_TRUE(parse_sweeps_file(run.sweeps.data(), run.sweeps.size(), &file, &error))
      << error.line << ": " << error.message;
  EXPECT_EQ(file.counts, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(file.sweeps[0].order, (std::vector<int32_t>{2, 3}));  // the first sweep rises
  EXPECT_EQ(file.sweeps[0].settled_seconds, (std::vector<double>{0.5, 1.0}));
  EXPECT_EQ(file.sweeps[1].settled_seconds, (std::vector<double>{0.75, 1.25}));
  EXPECT_EQ(file.sweeps[2].settled_seconds, (std::vector<double>{0.25, 0.75}));
  EXPECT_EQ(file.sweeps[1].settled_zelts, (std::vector<double>{Q2 / 0.75, Q3 / 1.25}));
  // The report after the net figure was handed the record as its reader finds it.
  EXPECT_EQ(reported.counts, file.counts);
  for (size_t s = 0; s < file.sweeps.size(); ++s) {
    EXPECT_EQ(reported.sweeps[s].order, file.sweeps[s].order);
    EXPECT_EQ(reported.sweeps[s].settled_seconds, file.sweeps[s].settled_seconds);
    EXPECT_EQ(reported.sweeps[s].settled_zelts, file.sweeps[s].settled_zelts);
  }
  // Each timing's two trials, the second sweep's re-timing of 2 among them: 2 x 2 x 3 + 2.
  ASSERT_EQ(file.trials.size(), 14u);
  std::vector<std::string> second;  // the second sweep's rows, as "n timing trial seconds"
  for (const SweepsTrial& t : file.trials) {
    EXPECT_EQ(t.repetitions, 1);  // 2 / (0.5 x n) x 0.75 calls per trial: below 2, so 1
    if (t.sweep != 2) continue;
    second.push_back(std::to_string(t.subintervals) + " " + std::to_string(t.timing) + " " +
                     std::to_string(t.trial) + " " + formatted("%g", t.seconds_per_call));
  }
  // Timed in its own order (seed 5 gives 3 first), 2's re-timing after its first timing.
  const std::vector<std::string> expected_second =
      file.sweeps[1].order[0] == 3
          ? std::vector<std::string>{"3 1 1 2.5", "3 1 2 1.25", "2 1 1 3",
                                     "2 1 2 1.5", "2 2 1 1.5",  "2 2 2 0.75"}
          : std::vector<std::string>{"2 1 1 3",    "2 1 2 1.5", "2 2 1 1.5",
                                     "2 2 2 0.75", "3 1 1 2.5", "3 1 2 1.25"};
  EXPECT_EQ(second, expected_second);
  ResultsData results{};
  ParseError results_error{};
  ASSERT_TRUE(parse_results(run.results.data(), run.results.size(), &results, &results_error));
  std::string why;
  EXPECT_TRUE(sweeps_match_results(file, results, &why)) << why;
  // The file's every byte is the writer's text of what it read.
  EXPECT_EQ(sweeps_file_text(file), run.sweeps);
}

// A stop in a later sweep leaves it out: the first sweep's times alone are the results, and a
// run of one sweep writes no sweeps file (an earlier run's is gone).
TEST(Sweeps, AStopInALaterSweepLeavesItOutAndOneSweepWritesNoSweepsFile) {
  stop_at_sweep = 2;
  const SweepsRun run = run_sweeps(3, "stale");
  stop_at_sweep = 0;
  EXPECT_EQ(run.status, 0);
  const double r2 = Q2 / 0.5;
  const double r3 = Q3 / 1.0;
  const double net = (r2 - (r2 / 1.0) * 0.5) + r3;
  const std::string console = run.console;
  const std::string sweeps_part =
      "\nSweeps: 3, each in a process of its own (seed 5)\n"
      "Sweep 1 of 3: ...\n"
      "Sweep 2 of 3, about 20 seconds left: \n"
      "Sweeps stopped by the user: sweep 2 is left out\n"
      "\nDone with 1 sweep. Now computing net ZELTS\n" +
      formatted("\nFinished with %lf net ZELTs\n", net);
  EXPECT_NE(console.find(sweeps_part), std::string::npos) << console << "\n---\n" << sweeps_part;
  EXPECT_EQ(run.results, formatted("1.0000000000 %10.0lf %12.0lf            3        252\r\n"
                                   "0.5000000000 %10.0lf %12.0lf            2        168\r\n",
                                   r3, r3, r2, r2 * 0.5));
  EXPECT_EQ(run.sweeps, "");
  EXPECT_FALSE(stop_requested());
}
// A worker that ends without its figures ends the sweeps: in the first sweep nothing was
// measured; in a later one the run goes on with the sweeps before it.
TEST(Sweeps, AWorkerThatEndsWithoutItsFiguresEndsTheSweeps) {
  silent_sweep = 1;
  const SweepsRun first = run_sweeps(3);
  EXPECT_EQ(first.status, 1);
  EXPECT_NE(
      first.console.find("Sweep 1 of 3: \nSweep 1 ended without its figures\n\nNo "
                         "subinterval count could be measured: there is no net ZELTs figure\n"),
      std::string::npos)
      << first.console;
  EXPECT_EQ(first.results, "");
  silent_sweep = 3;
  const SweepsRun third = run_sweeps(3);
  silent_sweep = 0;
  EXPECT_EQ(third.status, 0);
  EXPECT_NE(third.console.find("Sweep 3 of 3, about 10 seconds left: \nSweep 3 ended without its "
                               "figures\n\nDone with 2 sweeps."),
            std::string::npos)
      << third.console;
  SweepsFile file{};
  ParseError error{};
  ASSERT_TRUE(parse_sweeps_file(third.sweeps.data(), third.sweeps.size(), &file, &error))
      << error.message;
  EXPECT_EQ(file.sweeps.size(), 2u);
}
}  // namespace
