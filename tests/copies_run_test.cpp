// The P-copy timed run: agreement with the one-copy run, the budget over all copies, the shared
// clock, and the binding of its threads.
#include "copies_run.h"

#include <gtest/gtest.h>
#include <hwloc.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "budget.h"
#include "loaded_topology.h"
#include "placement.h"
#include "probe.h"
#include "stop_request.h"
#include "timed_run.h"

namespace {
const GridFigures GRID{67108864, 134217728, 9007199254740991};  // as the probe sizes it

// A clock read twice a trial: trial k starts at 4k x scale seconds and lasts (1 + k / 4) x
// scale, but trial 9 lasts only scale / 2 and is the fastest. Counts its readings.
double clock_scale;
int32_t readings;
double scripted_clock() {
  const int32_t trial = readings / 2;
  const bool at_end = readings++ % 2 == 1;
  const double span = trial == 9 ? 0.5 : 1.0 + trial * 0.25;
  return (4.0 * trial + (at_end ? span : 0.0)) * clock_scale;
}

// A run's results and the budget it left.
struct Outcome {
  CopiesOutcome copies;
  double time;
  double gap;
  RunStatus status;
  uint64_t in_use_after;
};

struct Case {
  int32_t reps;
  int32_t n;
  uint64_t limit;
  double scale;     // of the clock's script; 0 stills it
  uint64_t in_use;  // before the run
};

// Sets the budget and the clock for c; the gap starts at -1 and the status at 7.
Outcome prepared(const Case& c) {
  memory_limit = c.limit;
  memory_in_use = c.in_use;
  clock_scale = c.scale;
  readings = 0;
  return Outcome{{}, 0, -1.0, static_cast<RunStatus>(7), 0};
}

Outcome one_copy_run(const Case& c) {
  Outcome o = prepared(c);
  o.time = timed_run_with_clock(scripted_clock, &c.reps, &o.gap, &GRID.width, &GRID.height,
                                &GRID.max_whole, &c.n, &o.status);
  o.in_use_after = memory_in_use;
  return o;
}

// The run setup makes, after prepared(c), and the budget it left.
Outcome run_with(const Case& c, const CopiesSetup& setup) {
  Outcome o = prepared(c);
  o.time = copies_timed_run(&setup, &c.reps, &o.gap, &GRID.width, &GRID.height, &GRID.max_whole,
                            &c.n, &o.status, &o.copies);
  o.in_use_after = memory_in_use;
  return o;
}

Outcome copies_run(const Case& c, int32_t copies, BindFn bind = nullptr,
                   const void* context = nullptr, StartFn start = nullptr) {
  return run_with(c, CopiesSetup{copies, scripted_clock, bind, context, start});
}
}  // namespace

TEST(CopiesRun, OneUnboundCopyIsExactlyTheTimedRun) {
  const Case cases[] = {
      {4, 100, NO_MEMORY_LIMIT, 1.0, 0},
      {3, 1000, NO_MEMORY_LIMIT, 0.001, 0},  // spans that do not divide evenly
      {1, 31, 3072, 0.5, 0},                 // 2976 bytes fit
      {1, 32, 3072, 0.5, 0},                 // 3072 bytes do not
      {1, 2, 198, 0.5, 5},                   // charges add to what is in use
      {1, 2, 197, 0.5, 5},
      {3, 10, NO_MEMORY_LIMIT, 0.0, 0},    // a still clock
      {0, 10, NO_MEMORY_LIMIT, 0.5, 0},    // no calls: 1e32, gap and status untouched
      {-2, 10, NO_MEMORY_LIMIT, 0.5, 0},   // negative quotients
      {1, 0, NO_MEMORY_LIMIT, 0.5, 0},     // no count below 1 runs
      {1, 44739243, 4294966272u, 0.5, 0},  // 96n beyond 32 bits under a numeric limit
  };
  for (const Case& c : cases) {
    const Outcome expected = one_copy_run(c);
    const int32_t expected_readings = readings;
    const Outcome got = copies_run(c, 1);
    SCOPED_TRACE(testing::Message() << "reps " << c.reps << ", n " << c.n << ", limit " << c.limit);
    EXPECT_EQ(got.time, expected.time);
    EXPECT_EQ(got.gap, expected.gap);
    EXPECT_EQ(got.status, expected.status);
    EXPECT_EQ(got.in_use_after, expected.in_use_after);
    EXPECT_EQ(readings, expected_readings);
  }
  memory_in_use = 0;
}

TEST(CopiesRun, AllCopiesShareOneClockReadAtEachEndOfATrial) {
  // Two readings per trial whatever the copies; the fastest trial is half a second over 4 calls.
  const Outcome o = copies_run({4, 100, NO_MEMORY_LIMIT, 1.0, 0}, 3);
  EXPECT_EQ(o.time, 0.125);
  EXPECT_EQ(readings, 2 * TRIAL_COUNT);
  EXPECT_EQ(o.status, STATUS_OK);
  EXPECT_EQ(o.in_use_after, 0u);
}

TEST(CopiesRun, EveryCopyComputesTheOneCopyGap) {
  const Case c{2, 1000, NO_MEMORY_LIMIT, 0.5, 0};
  const double expected = one_copy_run(c).gap;
  for (int32_t copies : {2, 4, 7}) {
    const Outcome o = copies_run(c, copies);
    EXPECT_EQ(o.gap, expected) << copies;
    EXPECT_TRUE(o.copies.gaps_agree) << copies;
    EXPECT_EQ(o.copies.bind_refusals, 0) << copies;
    EXPECT_EQ(o.copies.first_refused_copy, -1) << copies;
  }
}

TEST(CopiesRun, AStopRequestEndsEveryCopyBetweenTrials) {
  // Asked during the first trial (at its closing reading): that trial stands, no other begins.
  const ClockFn stopping = [] {
    if (readings == 1) request_stop();
    return scripted_clock();
  };
  const Case c{4, 100, NO_MEMORY_LIMIT, 1.0, 5};
  Outcome o = prepared(c);
  const CopiesSetup setup{3, stopping, nullptr, nullptr, nullptr};
  o.time = copies_timed_run(&setup, &c.reps, &o.gap, &GRID.width, &GRID.height, &GRID.max_whole,
                            &c.n, &o.status, &o.copies);
  EXPECT_EQ(o.time, 0.25);  // trial 0: one second over 4 calls
  EXPECT_EQ(readings, 2);
  EXPECT_EQ(o.status, STATUS_OK);
  EXPECT_GT(o.gap, 0.0);
  EXPECT_EQ(memory_in_use, 5u);

  // Asked before the run: no trial, gap and status untouched, every array given back.
  const Outcome none = copies_run(c, 3);
  clear_stop_request();
  EXPECT_EQ(none.time, 1e32);
  EXPECT_EQ(readings, 0);
  EXPECT_EQ(none.gap, -1.0);
  EXPECT_EQ(none.status, static_cast<RunStatus>(7));
  EXPECT_EQ(none.in_use_after, 5u);
  EXPECT_EQ(copies_run(c, 3).time, 0.125);  // whole again once withdrawn
  memory_in_use = 0;
}

TEST(CopiesRun, TheBudgetCoversEveryCopy) {
  // 9600 bytes a copy at n = 100, on top of what is already in use: 5 bytes, or 8 GiB, where
  // the charges and the limit are all beyond 32 bits.
  constexpr uint64_t EIGHT_GIB = uint64_t{8} << 30;
  struct BudgetCase {
    int32_t copies;
    uint64_t limit;
    RunStatus status;
    uint64_t in_use = 5;
  };
  const BudgetCase cases[] = {
      {3, 3 * 9600 + 5 + 1, STATUS_OK},      // all three fit below the limit
      {3, 3 * 9600 + 5, STATUS_MEMORY},      // the last copy's last array reaches it
      {3, 2 * 9600 + 5 + 1, STATUS_MEMORY},  // admits two copies of three
      {1, 9600 + 5 + 1, STATUS_OK},
      {2, 0, STATUS_MEMORY},  // a limit of 0 admits nothing
      {3, EIGHT_GIB + 3 * 9600 + 1, STATUS_OK, EIGHT_GIB},
      {3, EIGHT_GIB + 3 * 9600, STATUS_MEMORY, EIGHT_GIB},
  };
  for (const BudgetCase& b : cases) {
    const Outcome o = copies_run({1, 100, b.limit, 0.5, b.in_use}, b.copies);
    SCOPED_TRACE(testing::Message() << b.copies << " copies, limit " << b.limit);
    EXPECT_EQ(o.status, b.status);
    EXPECT_EQ(o.in_use_after, b.in_use);  // every array of every copy released
    if (b.status == STATUS_MEMORY) {
      EXPECT_EQ(o.time, -2.0);
      EXPECT_EQ(o.gap, -1.0);  // untouched
    }
  }
  memory_in_use = 0;
}

TEST(CopiesRun, AThreadTheSystemWillNotStartRefusesTheRun) {
  // The third start fails: the two threads already waiting give their arrays back and end.
  static int32_t starts;
  starts = 0;
  const StartFn third_fails = [](pthread_t* thread, void* (*body)(void*), void* argument) {
    return ++starts == 3 ? EAGAIN : pthread_create(thread, nullptr, body, argument);
  };
  const Outcome o = copies_run({1, 100, NO_MEMORY_LIMIT, 0.5, 5}, 4, nullptr, nullptr, third_fails);
  EXPECT_EQ(starts, 3);
  EXPECT_EQ(o.time, -2.0);
  EXPECT_EQ(o.status, STATUS_MEMORY);
  EXPECT_TRUE(o.copies.threads_refused);
  EXPECT_EQ(o.gap, -1.0);
  EXPECT_EQ(o.in_use_after, 5u);
  EXPECT_EQ(readings, 0);  // nothing was timed
  memory_in_use = 0;
}

TEST(CopiesRun, ARefusedBindingIsReportedAndTheCopyRunsUnbound) {
  static std::atomic<int32_t> binds[3];
  for (auto& b : binds) b = 0;
  const BindFn refuse_copy_1 = [](const void*, int32_t copy) {
    ++binds[copy];
    return copy == 1 ? EPERM : 0;
  };
  const Case c{2, 500, NO_MEMORY_LIMIT, 0.5, 0};
  const double expected = one_copy_run(c).gap;
  const Outcome o = copies_run(c, 3, refuse_copy_1);
  EXPECT_EQ(o.status, STATUS_OK);
  EXPECT_EQ(o.gap, expected);
  EXPECT_EQ(o.copies.bind_refusals, 1);
  EXPECT_EQ(o.copies.first_refused_copy, 1);
  EXPECT_EQ(o.copies.first_refusal_error, EPERM);
  for (auto& b : binds) EXPECT_EQ(b, 1);  // each thread binds once, not once a trial
}

namespace {
// Each copy's own clock: its thread learns its copy from the binding, then reads trial t's start
// at 10t + copy / 2 and its end 1 + copy seconds later.
thread_local int32_t own_copy;
thread_local int32_t own_readings;
int note_copy(const void*, int32_t copy) {
  own_copy = copy;
  own_readings = 0;
  return 0;
}
double own_clock() {
  const int32_t trial = own_readings / 2;
  const bool at_end = own_readings++ % 2 == 1;
  return 10.0 * trial + 0.5 * own_copy + (at_end ? 1.0 + own_copy : 0.0);
}
}  // namespace

TEST(CopiesRun, EachCopyTimesItsOwnTrialsWhenAskedTo) {
  constexpr int32_t COPIES = 4;
  double own[COPIES];
  CopiesTimings timings{own_clock, own, -1, -1, -1};
  CopiesSetup setup{COPIES, scripted_clock, note_copy, nullptr, nullptr};
  setup.timings = &timings;
  const Outcome o = run_with({4, 100, NO_MEMORY_LIMIT, 1.0, 0}, setup);
  EXPECT_EQ(o.time, 0.125);  // the run's own clock is read as before
  for (int32_t k = 0; k < COPIES; ++k) EXPECT_EQ(own[k], (1.0 + k) / 4) << k;
  EXPECT_EQ(timings.spread_most, 1.5);
  EXPECT_EQ(timings.spread_total, 1.5 * TRIAL_COUNT);
  EXPECT_EQ(timings.straggle_most, 1.5 + 3.0);

  request_stop();  // no trial: nothing of the last run is left behind
  run_with({4, 100, NO_MEMORY_LIMIT, 1.0, 0}, setup);
  clear_stop_request();
  for (int32_t k = 0; k < COPIES; ++k) EXPECT_EQ(own[k], NO_TRIAL_YET) << k;
  EXPECT_EQ(timings.spread_most, 0);
  EXPECT_EQ(timings.spread_total, 0);
  EXPECT_EQ(timings.straggle_most, 0);
}

TEST(CopiesRun, BindsEveryCopyOnThisMachine) {
  const LoadedTopology machine(nullptr);
  const hwloc_topology_t topology = machine.t;
  ASSERT_NE(topology, nullptr);
  const hwloc_bitmap_t usable = usable_cpuset(topology);
  const int32_t threads = hwloc_bitmap_weight(usable);
  const Placement placement = plan_placement(topology, threads, usable);
  hwloc_bitmap_free(usable);
  ASSERT_EQ(placement.status, PLACEMENT_OK) << placement.message;
  const PlacementBinding binding{topology, &placement};
  const Case c{2, 1000, NO_MEMORY_LIMIT, 0.5, 0};
  const double expected = one_copy_run(c).gap;
  const Outcome o = copies_run(c, threads, bind_to_placement, &binding);
  EXPECT_EQ(o.status, STATUS_OK);
  EXPECT_EQ(o.gap, expected);
  EXPECT_EQ(o.copies.bind_refusals, 0);
  EXPECT_EQ(o.in_use_after, 0u);
}

namespace {
// Stands in for the other processes of a run: counts each joining step and, when told to, has
// another process refuse its arrays.
struct JoinRecord {
  int32_t agreements;
  bool refused_here;  // as this process reported it
  int32_t starts;
  int32_t ends;
  int32_t clock_readings_at_ends;  // readings seen by the end step: always the trial's first
  bool other_refuses;
  int32_t other_stops_at = 0;  // the start step at which another process stops; 0: none
  int32_t stops_reported = 0;  // start steps told of a stop requested here
};
JoinRecord join;

Outcome joined_run(const Case& c, int32_t copies, bool other_refuses = false,
                   StartFn start = nullptr, int32_t other_stops_at = 0) {
  join = JoinRecord{0, false, 0, 0, 0, other_refuses, other_stops_at};
  CopiesSetup setup{copies, scripted_clock, nullptr, nullptr, start};
  setup.agree_refusal = [](void* context, bool refused_here) {
    auto* j = static_cast<JoinRecord*>(context);
    ++j->agreements;
    j->refused_here = refused_here;
    return refused_here || j->other_refuses;
  };
  setup.trial_start = [](void* context, bool stop_here) {
    auto* j = static_cast<JoinRecord*>(context);
    ++j->starts;
    j->stops_reported += stop_here;
    return stop_here || j->starts == j->other_stops_at;
  };
  setup.trial_end = [](void* context) {
    auto* j = static_cast<JoinRecord*>(context);
    ++j->ends;
    j->clock_readings_at_ends += readings % 2;  // 1: the end step precedes the second reading
  };
  setup.join_context = &join;
  return run_with(c, setup);
}
}  // namespace

TEST(CopiesRun, JoinStepsFrameEveryTrialAndAgreeOnceOnRefusal) {
  const Outcome o = joined_run({4, 100, NO_MEMORY_LIMIT, 1.0, 0}, 3);
  EXPECT_EQ(o.time, 0.125);  // the steps change nothing that is timed
  EXPECT_EQ(join.agreements, 1);
  EXPECT_FALSE(join.refused_here);
  EXPECT_EQ(join.starts, TRIAL_COUNT);
  EXPECT_EQ(join.ends, TRIAL_COUNT);
  EXPECT_EQ(join.clock_readings_at_ends, TRIAL_COUNT);
}

// Every process takes every start step, so that a stop anywhere ends the same trial everywhere.
TEST(CopiesRun, AStopAnywhereEndsTheRunEverywhereAtTheSameTrial) {
  const Outcome other = joined_run({4, 100, NO_MEMORY_LIMIT, 1.0, 0}, 3, false, nullptr, 3);
  EXPECT_EQ(other.time, 0.25);  // trials 0 and 1 made, 0 the faster
  EXPECT_EQ(join.starts, 3);
  EXPECT_EQ(join.ends, 2);
  EXPECT_EQ(join.stops_reported, 0);

  request_stop();  // here, before the run: the other processes learn it at the first start
  const Outcome here = joined_run({4, 100, NO_MEMORY_LIMIT, 1.0, 0}, 3);
  clear_stop_request();
  EXPECT_EQ(here.time, 1e32);
  EXPECT_EQ(join.stops_reported, 1);
  EXPECT_EQ(join.ends, 0);
  EXPECT_EQ(readings, 0);
}

TEST(CopiesRun, ARefusalAnywhereRefusesTheRunEverywhere) {
  struct RefusalCase {
    const char* what;
    uint64_t limit;
    bool other_refuses;
    bool refused_here;
  };
  const RefusalCase cases[] = {
      {"another process refused", NO_MEMORY_LIMIT, true, false},
      {"this process refused", 2 * 9600, false, true},
  };
  for (const RefusalCase& r : cases) {
    SCOPED_TRACE(r.what);
    const Outcome o = joined_run({1, 100, r.limit, 0.5, 5}, 3, r.other_refuses);
    EXPECT_EQ(o.status, STATUS_MEMORY);
    EXPECT_EQ(o.time, -2.0);
    EXPECT_EQ(o.in_use_after, 5u);  // every array of every copy released
    EXPECT_EQ(join.refused_here, r.refused_here);
    EXPECT_EQ(join.starts, 0);
    EXPECT_EQ(readings, 0);
  }
  memory_in_use = 0;
}

TEST(CopiesRun, NoThreadAtAllStillTakesPartInTheAgreement) {
  const StartFn never = [](pthread_t*, void* (*)(void*), void*) { return EAGAIN; };
  const Outcome o = joined_run({1, 100, NO_MEMORY_LIMIT, 0.5, 0}, 2, false, never);
  EXPECT_EQ(o.status, STATUS_MEMORY);
  EXPECT_EQ(join.agreements, 1);
  EXPECT_TRUE(join.refused_here);
}
