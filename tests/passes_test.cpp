// Calibration, the first pass and the second pass, driven by a scripted timed run.
#include "passes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "budget.h"
#include "stop_request.h"
#include "support.h"

namespace {
const GridFigures SMALL_GRID{64, 128, 1.0};  // max_whole 1: a gap of 1 has quality 1

// Runs calibrate on a scripted timed run; returns its output.
std::string calibration_output(std::function<ScriptedRun(int32_t, int32_t)> answer,
                               Calibration* calibration, bool* went_on,
                               GridFigures grid = SMALL_GRID, int32_t kernels = 1) {
  script = {};
  script.answer = std::move(answer);
  Harness harness = scripted_harness(grid, kernels);
  FILE* out = stream_with("");
  *went_on = calibrate(&harness, "./vant", out, calibration);
  std::string text = contents_of(out);
  std::fclose(out);
  return text;
}

ScriptedRun ok(double time) {
  return ScriptedRun{time, 1.0, STATUS_OK};
}
const ScriptedRun REFUSED{0, 0, STATUS_MEMORY};
const std::string MEMORY_WARNING = "Warning: Memory is not sufficient for > 0.8 second runs.\n";
const std::string PRECISION_WARNING =
    "Warning: Precision is not sufficient for > 0.8 second runs.\n";
}  // namespace

TEST(Calibrate, EndsAtTheFirstCountAboveThreshold) {
  Calibration c{};
  bool went_on = false;
  const BudgetGuard budget(NO_MEMORY_LIMIT, 99);
  const std::string out =
      calibration_output([](int32_t n, int32_t) { return ok(n < 16 ? 0.75 : 0.8); }, &c, &went_on);
  EXPECT_EQ(memory_in_use, 0u);
  EXPECT_TRUE(went_on);
  EXPECT_EQ(out, "");
  EXPECT_EQ(c.count, 16);
  EXPECT_EQ(c.time, 0.8);
  EXPECT_EQ(script.counts, (std::vector<int32_t>{2, 4, 8, 16}));
  EXPECT_EQ(script.reps, (std::vector<int32_t>{3, 3, 3, 3}));
}

TEST(Calibrate, ReachingTheGridWidthKeepsTheTimeOfHalfIt) {
  Calibration c{};
  bool went_on = false;
  // 0.75 exactly does not end the search, and ending on it warns of nothing.
  EXPECT_EQ(calibration_output([](int32_t, int32_t) { return ok(0.75); }, &c, &went_on), "");
  EXPECT_EQ(c.count, 64);
  EXPECT_EQ(c.time, 0.75);
  EXPECT_EQ(script.counts, (std::vector<int32_t>{2, 4, 8, 16, 32}));
  EXPECT_EQ(calibration_output([](int32_t n, int32_t) { return ok(n * 0.001); }, &c, &went_on),
            PRECISION_WARNING);
  EXPECT_EQ(c.count, 64);
  EXPECT_EQ(c.time, 0.032);
  EXPECT_TRUE(went_on);
}

TEST(Calibrate, ARefusedRunHalvesTheCount) {
  Calibration c{};
  bool went_on = false;
  EXPECT_EQ(calibration_output([](int32_t n, int32_t) { return n < 4 ? ok(0.5) : REFUSED; }, &c,
                               &went_on),
            MEMORY_WARNING);
  EXPECT_TRUE(went_on);
  EXPECT_EQ(c.count, 2);
  EXPECT_EQ(c.time, 0.5);
  // Ending exactly on 0.75 after a refusal warns of nothing.
  EXPECT_EQ(calibration_output([](int32_t n, int32_t) { return n < 8 ? ok(0.75) : REFUSED; }, &c,
                               &went_on),
            "");
  EXPECT_EQ(c.count, 4);
}

TEST(Calibrate, NoMeasurableTimeEndsWithTheDataTypeMessage) {
  const std::string message = "\nData type for ./vant is too small\n";
  struct Case {
    const char* what;
    std::function<ScriptedRun(int32_t, int32_t)> answer;
  };
  const Case cases[] = {
      {"first run refused", [](int32_t, int32_t) { return REFUSED; }},
      {"refused at 4 after a zero time",
       [](int32_t n, int32_t) { return n < 4 ? ok(0) : REFUSED; }},
      {"every time zero", [](int32_t, int32_t) { return ok(0.0); }},
      {"negative zero", [](int32_t, int32_t) { return ok(-0.0); }},
  };
  for (const Case& k : cases) {
    Calibration c{};
    bool went_on = true;
    EXPECT_EQ(calibration_output(k.answer, &c, &went_on), message) << k.what;
    EXPECT_FALSE(went_on) << k.what;
  }
}

// Many kernels at once: each trial costs 4 ms to start besides a microsecond per subinterval and
// call, read in whole milliseconds, and counts of 4096 and more are refused.
ScriptedRun many_kernels(int32_t n) {
  if (n >= 4096) return REFUSED;
  const double trial = 0.004 + script.reps.back() * n * 1e-6;
  return ok(std::floor(trial * 1000) / 1000 / script.reps.back());
}

TEST(Calibrate, ManyKernelsStoppedShortAreTimedOverMoreCalls) {
  struct Case {
    int32_t kernels;
    std::vector<int32_t> extra_calls;  // at the last count, after its three
  };
  for (const Case& k : {Case{1, {}}, Case{2, {6, 12, 24, 48}}}) {
    Calibration c{};
    bool went_on = false;
    const std::string out =
        calibration_output([](int32_t n, int32_t) { return many_kernels(n); }, &c, &went_on,
                           GridFigures{65536, 128, 1.0}, k.kernels);
    EXPECT_EQ(out, MEMORY_WARNING) << k.kernels;
    EXPECT_TRUE(went_on) << k.kernels;
    EXPECT_EQ(c.count, 2048) << k.kernels;
    std::vector<int32_t> reps(12, 3);  // 2 to 4096, the last refused
    reps.insert(reps.end(), k.extra_calls.begin(), k.extra_calls.end());
    EXPECT_EQ(script.reps, reps) << k.kernels;
    // Three calls read the start: 10 ms over 3. Forty-eight come within 5 % of the work's 2 ms.
    const double work = 2048 * 1e-6;
    if (k.kernels == 1) {
      EXPECT_EQ(c.time, 0.010 / 3);
    } else {
      EXPECT_NEAR(c.time, work, 0.05 * work);
    }
  }
}

namespace {
// Runs first_pass on a scripted timed run; returns its output and fills table.
std::string first_pass_output(std::function<ScriptedRun(int32_t, int32_t)> answer,
                              SampleTable* table, GridFigures grid = {67108864, 134217728, 1.0}) {
  script = {};
  script.answer = std::move(answer);
  Harness harness = scripted_harness(grid);
  const Calibration calibration{4096, 0.9};
  FILE* out = stream_with("");
  first_pass(&harness, &calibration, 0.01, table, out);
  std::string text = contents_of(out);
  std::fclose(out);
  return text;
}

const std::string DONE = "\nDone with first pass. Now computing net ZELTS\n";
}  // namespace

TEST(FirstPass, StoresEveryMeasuredPointWithItsRate) {
  SampleTable table{};
  const std::string out = first_pass_output(
      [](int32_t n, int32_t) {
        return n < 5 ? ScriptedRun{0.5, 10.0, STATUS_OK}  // quality of gap 10 with max_whole 1000
                     : ScriptedRun{100.0, 10.0, STATUS_OK};
      },
      &table, {67108864, 134217728, 1000});
  EXPECT_EQ(out, "...." + DONE);  // a call of exactly 100 seconds is stored, then the sweep stops
  ASSERT_EQ(table.count, 4);
  EXPECT_EQ(table.samples[0].subintervals, 2);
  EXPECT_EQ(table.samples[0].time, 0.5);
  EXPECT_EQ(table.samples[0].rate, gap_quality(1000, 10) / 0.5);
  EXPECT_EQ(table.samples[3].subintervals, 5);
  EXPECT_EQ(table.samples[3].time, 100.0);
  EXPECT_EQ(script.reps, (std::vector<int32_t>{1706, 1137, 853, 682}));
}

TEST(FirstPass, AZeroTimeCountsAsOneClockTick) {
  SampleTable table{};
  first_pass_output([](int32_t n, int32_t) { return n < 3 ? ok(0.0) : ok(100.0); }, &table);
  EXPECT_EQ(table.samples[0].time, 0.01);
  EXPECT_EQ(table.samples[0].rate, 1 / 0.01);
}

TEST(FirstPass, TheMemoryLimitedLineCountsBytesBeyond32Bits) {
  struct Case {
    int32_t refused;
    const char* message;
  };
  const Case cases[] = {
      {26634468, "\nThis run was memory limited at 26634468 subintervals -> 1945474188 bytes\n"},
      {30629638, "\nThis run was memory limited at 30629638 subintervals -> 2237295312 bytes\n"},
  };
  const BudgetGuard budget(NO_MEMORY_LIMIT);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    script = {};
    script.answer = [&c](int32_t n, int32_t) {
      // 1 microsecond per subinterval and a quality of n: a steady rate up to the refusal
      return n < c.refused ? ScriptedRun{1e-6 * n, 9007199254740992.0 / n, STATUS_OK} : REFUSED;
    };
    Harness harness = scripted_harness({67108864.0, 134217728.0, 9007199254740991.0});
    const Calibration calibration{1048576, 1.0};
    SampleTable table{};
    FILE* out = stream_with("");
    first_pass(&harness, &calibration, 0.001, &table, out);
    // One mark per stored sample and one for the refused run.
    EXPECT_EQ(contents_of(out), std::string(table.count + 1, '.') + c.message + DONE);
    std::fclose(out);
  }
}

TEST(FirstPass, StopsWhenTheRateFallsToATenth) {
  SampleTable table{};
  // Rates 10 (the best) then 1: a ratio of exactly 0.1 is stored, then the sweep stops.
  const std::string out =
      first_pass_output([](int32_t n, int32_t) { return n < 3 ? ok(0.1) : ok(1.0); }, &table);
  EXPECT_EQ(out, ".." + DONE);
  EXPECT_EQ(table.count, 2);
  EXPECT_EQ(table.samples[1].rate / table.samples[0].rate, 0.1);
}

TEST(FirstPass, StopsBelowTheGridWidth) {
  SampleTable table{};
  first_pass_output([](int32_t, int32_t) { return ok(0.001); }, &table, {20, 40, 1.0});
  EXPECT_EQ(script.counts,
            (std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18}));
}

TEST(FirstPass, ARefusedRunEndsTheSweepWithTheMemoryLine) {
  SampleTable table{};
  const std::string out =
      first_pass_output([](int32_t n, int32_t) { return n < 1139 ? ok(0.001) : REFUSED; }, &table);
  ASSERT_GE(table.count, 1);
  EXPECT_EQ(table.samples[table.count - 1].subintervals, 991);
  EXPECT_EQ(out, std::string(table.count + 1, '.') +
                     "\nThis run was memory limited at 1139 subintervals -> 83244 bytes\n" + DONE);
  EXPECT_EQ(
      first_pass_output([](int32_t n, int32_t) { return n < 4 ? ok(0.001) : REFUSED; }, &table),
      "..."
      "\nThis run was memory limited at 4 subintervals -> 252 bytes\n" +
          DONE);
  EXPECT_EQ(table.count, 2);
}

TEST(FirstPass, ARefusedFirstRunStoresNothing) {
  SampleTable table{};
  EXPECT_EQ(first_pass_output([](int32_t, int32_t) { return REFUSED; }, &table),
            ".\nThis run was memory limited at 2 subintervals -> 0 bytes\n" + DONE);
  EXPECT_EQ(table.count, 0);
}

TEST(FirstPass, BytesOfLargeCountsAreShownInFull) {
  SampleTable table{};
  const std::string out =
      first_pass_output([](int32_t n, int32_t) { return n < 60000000 ? ok(0.001) : REFUSED; },
                        &table, {1099511627776.0, 134217728, 1.0});
  EXPECT_EQ(table.samples[table.count - 1].subintervals, 53571426);
  EXPECT_NE(out.find(" subintervals -> 4499999784 bytes\n"), std::string::npos);  // past 2^32
}

namespace {
struct SecondPassResult {
  std::string console;
  std::string file;
  double net_zelts;
};

// Runs second_pass over samples with a scripted timed run.
SecondPassResult second_pass_of(const std::vector<Sample>& samples,
                                std::function<ScriptedRun(int32_t, int32_t)> answer,
                                SampleTable* table, int32_t kernels = 1) {
  script = {};
  script.answer = std::move(answer);
  *table = {};
  for (const Sample& s : samples) table->samples[table->count++] = s;
  Harness harness = scripted_harness({67108864, 134217728, 1.0}, kernels);
  const Calibration calibration{4096, 0.9};
  FILE* out = stream_with("");
  ResultsFile results{stream_with(""), 0};
  SecondPassResult r;
  r.net_zelts = second_pass(&harness, &calibration, 0.01, table, &results, out);
  r.console = contents_of(out);
  r.file = contents_of(results.stream);
  std::fclose(out);
  std::fclose(results.stream);
  return r;
}

ScriptedRun never_called(int32_t, int32_t) {
  ADD_FAILURE() << "no re-timing expected";
  return REFUSED;
}
}  // namespace

TEST(SecondPass, OneSample) {
  SampleTable table;
  const SecondPassResult r = second_pass_of({{0.5, 42.0, 10}}, never_called, &table);
  EXPECT_EQ(r.console, "\nFinished with 42.000000 net ZELTs\n");
  EXPECT_EQ(r.file, "0.5000000000         42           21           10        840\r\n");
  EXPECT_EQ(r.net_zelts, 42.0);
}

TEST(SecondPass, TwoSamplesFoldIntoTheNetFigure) {
  SampleTable table;
  const SecondPassResult r = second_pass_of({{1.0, 100, 2}, {2.0, 80, 3}}, never_called, &table);
  EXPECT_EQ(r.net_zelts, 130.0);
  EXPECT_EQ(r.console, "\nFinished with 130.000000 net ZELTs\n");
  EXPECT_EQ(r.file,
            "2.0000000000         80          160            3        252\r\n"
            "1.0000000000        100          100            2        168\r\n");
}

TEST(SecondPass, EqualTimesNeedNoRetiming) {
  SampleTable table;
  const SecondPassResult r =
      second_pass_of({{1.5, 70, 2}, {1.5, 60, 3}, {1.5, 50, 4}}, never_called, &table);
  EXPECT_EQ(r.net_zelts, 50.0);
  EXPECT_EQ(r.console, "\nFinished with 50.000000 net ZELTs\n");
}

TEST(SecondPass, ARetimedSampleIsComparedWithTheNextUsingItsNewTime) {
  SampleTable table;
  // Count 3 is slower than 4; re-timed at 0.25 it becomes faster than 2's 0.5, which is
  // then re-timed too, at 0.2.
  const SecondPassResult r = second_pass_of(
      {{0.5, 1, 2}, {2.0, 1, 3}, {1.0, 1, 4}},
      [](int32_t n, int32_t) {
        return ScriptedRun{n == 3 ? 0.25 : 0.2, 1.0, STATUS_OK};
      },
      &table);
  EXPECT_EQ(script.counts, (std::vector<int32_t>{3, 2}));
  EXPECT_EQ(script.reps, (std::vector<int32_t>{1137, 1706}));
  EXPECT_EQ(r.console, "##\nFinished with " + std::to_string(r.net_zelts) + " net ZELTs\n");
  EXPECT_EQ(table.samples[1].time, 0.25);
  EXPECT_EQ(table.samples[1].rate, 1 / 0.25);
  EXPECT_EQ(table.samples[0].time, 0.2);
  const double expected = (5 - (5 / 0.25) * 0.2) + ((4 - (4 / 1.0) * 0.25) + 1);
  EXPECT_EQ(r.net_zelts, expected);
}

TEST(SecondPass, ManyKernelsNameTheCountBeingRetimedAndItsTriesLeft) {
  struct Case {
    const char* what;
    std::function<ScriptedRun(int32_t, int32_t)> answer;
    std::string console;  // before the closing line
  };
  const Case cases[] = {
      {"count 3 beats 4 at its twelfth try, then 2 beats 3 at once",
       [](int32_t n, int32_t call) {
         return ok(n == 2 ? 0.2 : call < 11 ? 1.5 : 0.25);
       },
       "Re-timing 3 subintervals, at most 999 tries: ########## 989 left ##\n"
       "Re-timing 2 subintervals, at most 999 tries: #\n"},
      {"count 3 refused and forced, after which 2 is fast enough",
       [](int32_t, int32_t) { return REFUSED; },
       "Re-timing 3 subintervals, at most 999 tries: # Forcing a time for 3 subintervals\n"},
  };
  for (const Case& k : cases) {
    SampleTable table;
    const SecondPassResult r =
        second_pass_of({{0.5, 1, 2}, {2.0, 1, 3}, {1.0, 1, 4}}, k.answer, &table, 2);
    EXPECT_EQ(r.console,
              k.console + "\nFinished with " + std::to_string(r.net_zelts) + " net ZELTs\n")
        << k.what;
  }
}

TEST(SecondPass, RetimingStopsAtTheFirstTimeNotAboveTheNext) {
  SampleTable table;
  const SecondPassResult r = second_pass_of(
      {{3.0, 1, 2}, {1.0, 1, 3}}, [](int32_t, int32_t call) { return ok(call < 4 ? 2.0 : 1.0); },
      &table);
  EXPECT_EQ(script.counts.size(), 5u);  // equal to the next time ends the attempts
  EXPECT_EQ(r.console.substr(0, 6), "#####\n");
  EXPECT_EQ(table.samples[0].time, 1.0);
}

TEST(SecondPass, AZeroRetimingCountsAsOneClockTick) {
  SampleTable table;
  second_pass_of(
      {{3.0, 1, 2}, {1.0, 1, 3}}, [](int32_t, int32_t) { return ok(-0.0); }, &table);
  EXPECT_EQ(table.samples[0].time, 0.01);
  EXPECT_EQ(table.samples[0].rate, 1 / 0.01);
}

TEST(SecondPass, ASampleThatStaysSlowerIsForced) {
  SampleTable table;
  const SecondPassResult r = second_pass_of(
      {{1.0, 1, 5}, {3.0, 1, 6}, {2.0, 1, 7}},
      [](int32_t, int32_t) {
        return ScriptedRun{4.0, 0.5, STATUS_OK};
      },
      &table);
  EXPECT_EQ(script.counts.size(), 999u);
  EXPECT_EQ(r.console, std::string(999, '#') + " Forcing a time for 6 subintervals\n" +
                           "\nFinished with " + std::to_string(r.net_zelts) + " net ZELTs\n");
  EXPECT_EQ(table.samples[1].time, 2.0);
  EXPECT_EQ(table.samples[1].rate, gap_quality(1.0, 0.5) / 2.0);  // the gap of the 999th run
  EXPECT_EQ(r.file.substr(62, 13), "2.0000000000 ");  // its line carries the successor's time
  // Its term vanishes: the net figure is the last rate plus sample 0's term.
  EXPECT_EQ(r.net_zelts, (1 - (1 / 2.0) * 1.0) +
                             ((table.samples[1].rate - (table.samples[1].rate / 2.0) * 2.0) + 1));
}

TEST(SecondPass, ARefusedRetimingForcesTheSampleAtOnce) {
  SampleTable table;
  const SecondPassResult r = second_pass_of(
      {{3.0, 2, 8}, {1.0, 1, 9}}, [](int32_t, int32_t) { return REFUSED; }, &table);
  EXPECT_EQ(script.counts.size(), 1u);
  EXPECT_EQ(r.console.substr(0, 36), "# Forcing a time for 8 subintervals\n");
  EXPECT_EQ(table.samples[0].time, 1.0);
  EXPECT_EQ(table.samples[0].rate, 6.0);  // its own quality, 3 * 2, over the new time
}

TEST(SecondPass, AStopEndsAllRetimingAndKeepsTheTimesFromDecreasing) {
  SampleTable table;
  // Count 4 is re-timed once whole (1.5 s), then the user stops its second re-timing, whose
  // run may not be whole. Counts 3 and 2 are not timed again: 3 is slower than 4 and forced,
  // 2 is faster and keeps its time.
  const SecondPassResult r = second_pass_of(
      {{0.5, 2, 2}, {3.0, 1, 3}, {2.0, 3, 4}, {1.0, 1, 5}},
      [](int32_t, int32_t call) {
        if (call == 0) return ScriptedRun{1.5, 0.5, STATUS_OK};
        request_stop();
        return ScriptedRun{0.5, 0.25, STATUS_OK};
      },
      &table);
  clear_stop_request();
  EXPECT_EQ(script.counts, (std::vector<int32_t>{4, 4}));
  EXPECT_EQ(r.console.substr(0, r.console.find("\nFinished")),
            "## Re-timing stopped by the user at 4 subintervals\n"
            " Forcing a time for 4 subintervals\n"
            " Forcing a time for 3 subintervals\n");
  const double r4 = gap_quality(1.0, 0.5) / 1.0;  // the whole re-timing's quality
  EXPECT_EQ(table.samples[2].rate, r4);
  EXPECT_EQ(table.samples[1].rate, 3.0);  // its own quality, 3 * 1, over the forced time
  std::vector<std::string> times;         // of each data line, from the largest count down
  for (size_t line = 0; line < r.file.size(); line = r.file.find('\n', line) + 1)
    times.push_back(r.file.substr(line, 12));
  EXPECT_EQ(times, (std::vector<std::string>{"1.0000000000", "1.0000000000", "1.0000000000",
                                             "0.5000000000"}));
  // The net figure folds the lines as written.
  EXPECT_EQ(r.net_zelts,
            (2 - (2 / 1.0) * 0.5) + ((3 - (3 / 1.0) * 1.0) + ((r4 - (r4 / 1.0) * 1.0) + 1)));
}

namespace {
// What has reached the file behind stream so far; what stream still buffers is left alone.
std::string delivered(FILE* stream) {
  std::string text(4096, '\0');
  const ssize_t got = pread(fileno(stream), text.data(), text.size(), 0);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}
}  // namespace

TEST(Passes, EveryProgressMarkIsDeliveredBeforeItsRun) {
  // A mark kept in the buffer shows on a terminal only with the next line end, and in a pipe
  // only at the end: minutes of runs would look like a hang.
  const Harness harness = scripted_harness({67108864, 134217728, 1.0});
  const Calibration calibration{4096, 0.9};
  FILE* out = stream_with("");
  std::vector<std::string> seen;  // what had been delivered at each run
  script = {};
  script.answer = [&](int32_t n, int32_t) {
    seen.push_back(delivered(out));
    return ok(n < 5 ? 0.5 : 100.0);
  };
  SampleTable table{};
  first_pass(&harness, &calibration, 0.01, &table, out);
  EXPECT_EQ(seen, (std::vector<std::string>{".", "..", "...", "...."}));

  std::fflush(out);  // the first pass's closing line, which is no mark
  const std::string before = delivered(out);
  seen.clear();
  script.answer = [&](int32_t, int32_t) {
    seen.push_back(delivered(out).substr(before.size()));
    return ok(seen.size() < 3 ? 2.0 : 1.0);  // slower than the next count twice, then not
  };
  table = {};
  table.samples[0] = {3.0, 1, 2};
  table.samples[1] = {1.0, 1, 3};
  table.count = 2;
  ResultsFile results{stream_with(""), 0};
  second_pass(&harness, &calibration, 0.01, &table, &results, out);
  EXPECT_EQ(seen, (std::vector<std::string>{"#", "##", "###"}));
  std::fclose(results.stream);
  std::fclose(out);
}
