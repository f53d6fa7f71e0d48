// The timed run: the budget rule, both paths' bookkeeping, the trials and the clock.
#include "timed_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "budget.h"
#include "stop_request.h"
#include "support.h"

namespace {
const double WIDTH = 67108864;
const double HEIGHT = 134217728;
const double MAX_WHOLE = 9007199254740991;

struct Outcome {
  double time;
  double gap;
  RunStatus status;
  uint64_t in_use_after;
};

Outcome run(int32_t reps, int32_t n, uint64_t limit, double step = 0.5, uint64_t in_use = 0) {
  const BudgetGuard budget(limit, in_use);
  reset_clock(step);
  Outcome o{0, -1.0, STATUS_OK, 0};
  o.status = static_cast<RunStatus>(7);
  o.time = timed_run_with_clock(stepping_clock, &reps, &o.gap, &WIDTH, &HEIGHT, &MAX_WHOLE, &n,
                                &o.status);
  o.in_use_after = memory_in_use;
  return o;
}
}  // namespace

TEST(TimedRun, BudgetOfThreeKilobytes) {
  const Outcome fits = run(1, 31, 3072);  // 2976 bytes
  EXPECT_EQ(fits.status, STATUS_OK);
  EXPECT_GT(fits.gap, 0);
  EXPECT_EQ(fits.in_use_after, 0u);
  const Outcome refused = run(1, 32, 3072);  // the third array reaches 3072, not below it
  EXPECT_EQ(refused.status, STATUS_MEMORY);
  EXPECT_EQ(refused.time, -2.0);
  EXPECT_EQ(refused.gap, -1.0);  // untouched
  EXPECT_EQ(refused.in_use_after, 0u);
}

// The figures vant --help and the docs give for a small limit: 96 bytes a subinterval, and the
// charge must stay below the limit, so 6144 KB still caps the doubling counts at 32768.
TEST(TimedRun, TheLeastLimitTheHelpNamesIsTheFirstToAdmitSixtyFiveThousandSubintervals) {
  struct Case {
    uint64_t kilobytes;
    int32_t n;
    RunStatus status;
  };
  const Case cases[] = {
      {4096, 32768, STATUS_OK}, {4096, 65536, STATUS_MEMORY},  {6144, 65536, STATUS_MEMORY},
      {6145, 65536, STATUS_OK}, {6145, 131072, STATUS_MEMORY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kilobytes << " KB, n " << c.n);
    EXPECT_EQ(run(1, c.n, c.kilobytes * 1024).status, c.status);
  }
}

TEST(TimedRun, ChargesAddToWhatIsInUseAndAreWithdrawn) {
  const Outcome fits = run(1, 2, 198, 0.5, 5);  // 192 + 5 bytes below 198
  EXPECT_EQ(fits.status, STATUS_OK);
  EXPECT_EQ(fits.in_use_after, 5u);
  const Outcome refused = run(1, 2, 197, 0.5, 5);
  EXPECT_EQ(refused.status, STATUS_MEMORY);
  EXPECT_EQ(refused.in_use_after, 5u);
  EXPECT_EQ(run(1, 2, 0).status, STATUS_MEMORY);  // a limit of 0 admits nothing
}

TEST(TimedRun, FastestTrialPerCall) {
  // Every trial spans one step of the clock: half a second for 4 calls.
  const Outcome o = run(4, 100, NO_MEMORY_LIMIT);
  EXPECT_EQ(o.status, STATUS_OK);
  EXPECT_EQ(o.time, 0.125);
  EXPECT_EQ(o.in_use_after, 0u);
}

TEST(TimedRun, AStillClockGivesZero) {
  EXPECT_EQ(run(3, 10, NO_MEMORY_LIMIT, 0.0).time, 0.0);
}

TEST(TimedRun, NoCallsWithoutPositiveReps) {
  const Outcome none = run(0, 10, NO_MEMORY_LIMIT);
  EXPECT_EQ(none.time, 1e32);  // every quotient is infinite
  EXPECT_EQ(none.gap, -1.0);
  EXPECT_EQ(none.status, 7);
  const Outcome still = run(0, 10, NO_MEMORY_LIMIT, 0.0);
  EXPECT_EQ(still.time, 1e32);  // 0 / 0 is not a number and never the fastest
  const Outcome negative = run(-2, 10, NO_MEMORY_LIMIT);
  EXPECT_EQ(negative.time, -0.25);
  EXPECT_EQ(negative.gap, -1.0);
  EXPECT_EQ(negative.status, 7);
}

TEST(TimedRun, CountsBeyond32BitBytesAreRefusedUnderANumericLimit) {
  // 96 * 44739243 passes 2^32: the charge must not wrap into something that fits.
  for (int32_t n : {44739243, 59652324, INT32_MAX}) {
    const Outcome o = run(1, n, 4294966272u);
    EXPECT_EQ(o.status, STATUS_MEMORY) << n;
    EXPECT_EQ(o.in_use_after, 0u) << n;
  }
}

TEST(TimedRun, NoCountBelowOneIsRun) {
  for (int32_t n : {0, -1}) EXPECT_EQ(run(1, n, NO_MEMORY_LIMIT).status, STATUS_MEMORY) << n;
}

TEST(TimedRun, RealClockMeasuresTheKernel) {
  const BudgetGuard budget(NO_MEMORY_LIMIT);
  int32_t reps = 2;
  int32_t n = 1000;
  double gap = -1;
  RunStatus status = STATUS_MEMORY;
  const double time = timed_run(&reps, &gap, &WIDTH, &HEIGHT, &MAX_WHOLE, &n, &status);
  EXPECT_EQ(status, STATUS_OK);
  EXPECT_GE(time, 0.0);
  EXPECT_LT(time, 1.0);
  EXPECT_GT(gap, 0.0);
  EXPECT_EQ(memory_in_use, 0u);
}

namespace {
// The stepping clock, which stops the run at its second reading, the end of the first trial.
double stopping_clock() {
  const double now = stepping_clock();
  if (clock_readings == 2) request_stop();
  return now;
}
}  // namespace

TEST(TimedRun, AStopRequestEndsTheRunBetweenTrialsOnly) {
  int32_t reps = 2;
  int32_t n = 10;
  double gap = -1.0;
  RunStatus status = STATUS_OK;
  const BudgetGuard budget(NO_MEMORY_LIMIT);
  reset_clock(0.5);  // every trial spans half a second
  // Asked during the first trial: that trial is finished and timed, no other is begun.
  EXPECT_EQ(
      timed_run_with_clock(stopping_clock, &reps, &gap, &WIDTH, &HEIGHT, &MAX_WHOLE, &n, &status),
      0.25);
  EXPECT_EQ(clock_readings, 2);
  EXPECT_GT(gap, 0);
  // Asked before the run: no trial at all, and the arrays are given back.
  EXPECT_EQ(run(2, 10, NO_MEMORY_LIMIT).time, 1e32);
  EXPECT_EQ(clock_readings, 0);
  EXPECT_EQ(memory_in_use, 0u);
  clear_stop_request();
  EXPECT_EQ(run(4, 100, NO_MEMORY_LIMIT).time, 0.125);  // whole again once withdrawn
}

namespace {
// The stepping clock, recording the bytes charged while the arrays are held.
uint64_t charged_while_timing = 0;
double charge_recording_clock() {
  charged_while_timing = memory_in_use;
  return stepping_clock();
}
}  // namespace

TEST(TimedRun, ChargesNinetySixBytesPerSubintervalWithoutWrapping) {
#ifdef __SANITIZE_ADDRESS__
  // The blocks are never touched, but the sanitizer poisons every byte of them on release:
  // close to a minute here, where the plain build takes milliseconds.
  GTEST_SKIP() << "obtains blocks of gigabytes";
#endif
  struct Case {
    uint64_t limit;
    int32_t n;
    bool admitted;
  };
  const Case cases[] = {
      {4294966272u, 44739231, true},      // 96n = 4294966176, just below the limit
      {4294966272u, 44739232, false},     // 96n equals the limit; 72n and 88n were below it
      {NO_MEMORY_LIMIT, 44739243, true},  // 96n = 2^32 + 32: charged in full, never as 32
      {4294967296u, 44739243, false},     // a limit of 4 GiB is not 0: 72n and 88n fit below it
      {8589934592u, 44739243, true},      // 8 GiB holds 2^32 + 32
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const BudgetGuard budget(c.limit);
    reset_clock();
    charged_while_timing = 0;
    const int32_t reps = 0;  // no kernel call: the arrays are obtained, never touched
    double gap = 7.0;
    RunStatus status = STATUS_OK;
    const double grid_width = 67108864.0, grid_height = 134217728.0, max_whole = 9007199254740991.0;
    const double t = timed_run_with_clock(charge_recording_clock, &reps, &gap, &grid_width,
                                          &grid_height, &max_whole, &c.n, &status);
    EXPECT_EQ(memory_in_use, 0u);
    EXPECT_EQ(gap, 7.0);
    if (c.admitted) {
      EXPECT_EQ(status, STATUS_OK);
      EXPECT_EQ(t, 1e32);
      EXPECT_EQ(charged_while_timing, 96 * static_cast<uint64_t>(c.n)) << "full blocks held";
    } else {
      EXPECT_EQ(status, STATUS_MEMORY);
      EXPECT_EQ(t, -2.0);
      EXPECT_EQ(clock_readings, 0);
    }
  }
}
