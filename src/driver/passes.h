// Calibration, the first pass that gathers samples and the second pass that settles them.
#ifndef VANT_PASSES_H
#define VANT_PASSES_H

#include <cstdint>
#include <cstdio>

#include "probe.h"
#include "results_file.h"
#include "run_status.h"
#include "sample.h"
#include "timed_run.h"

constexpr int32_t SAMPLE_CAPACITY = 200;

// Seconds a trial aims at: long beside the clock's millisecond step, yet a sweep of a hundred
// counts still takes minutes. A calibration run longer than this ends the calibration.
constexpr double TRIAL_SECONDS = 0.75;
// Seconds per call at which the sweep stops: 13 trials of a larger count would take hours.
constexpr double SWEEP_TIME_LIMIT = 100.0;
// The share of the best rate at or below which the sweep stops: larger counts add little to
// the net figure.
constexpr double SWEEP_RATE_FLOOR = 0.1;

// Calls per calibration run.
constexpr int32_t CALIBRATION_CALLS = 3;
// Seconds a calibration trial of many kernels at once aims at where their count stops short: a
// hundred clock steps, an eighth of a trial's target.
constexpr double MANY_KERNELS_TRIAL_SECONDS = TRIAL_SECONDS / 8;

// The sample table: filled by the first pass in strictly increasing counts.
struct SampleTable {
  Sample samples[SAMPLE_CAPACITY];
  int32_t count;
};

// What every timed run of the driver is handed: the run itself, its kernel count and the grid.
struct Harness {
  TimedRun timed_run;
  int32_t kernels;  // kernels timed at once per run: a run's quality is that many kernels'
  GridFigures grid;
};

// What one timed run gives back. On STATUS_MEMORY the time is -2.0 and the gap means nothing.
struct RunResult {
  double time;  // fastest time per kernel call, seconds
  double gap;   // the last kernel call's gap
  RunStatus status;
};

// The calibration point that sets the repetition counts of all later runs.
struct Calibration {
  int32_t count;  // the subinterval count at which calibration ended
  double time;    // seconds per call at that count
};

// Calls the harness's timed run at n subintervals with reps calls per trial.
RunResult harness_run(const Harness* harness, int32_t reps, int32_t n);

// Kernel calls per trial at n: count / (time * n) * TRIAL_SECONDS of the calibration, at least 1.
int32_t repetition_count(const Calibration* calibration, int32_t n);

// The quality of one run of the harness's kernels: kernels * gap_quality(max_whole, gap).
double run_quality(const Harness* harness, double gap);

/*
** Doubles the count from 2 until a call takes more than TRIAL_SECONDS, the grid's width is
** reached or a run is refused, each run of CALIBRATION_CALLS calls. Where the harness times more
** than one kernel at once and the count stopped short of TRIAL_SECONDS, the time at that count is
** then taken again with twice the calls each time, until a trial spans
** MANY_KERNELS_TRIAL_SECONDS (or a run is refused, or the calls would pass 32 bits), and the
** last run's time per call stands. Sets memory_in_use to 0 first. Returns false after printing the
** data-type message when no measurable time was had; otherwise prints a warning if the time
** stays short of TRIAL_SECONDS and returns true.
*/
bool calibrate(const Harness* harness, const char* program_name, FILE* out,
               Calibration* calibration);

/*
** Sweeps the counts of next_sweep_count from FIRST_SWEEP_COUNT, one "." per timed run (flushed
** before the run), storing each measured point in table, until a call takes SWEEP_TIME_LIMIT, the
** grid's width is reached, the rate falls to SWEEP_RATE_FLOOR of the best, the next count would
** not fit 32 bits, a run is refused or the table is full. A stop requested during a run
** (stop_request.h) also ends it: that count is not stored and its line replaces the
** memory-limited one.
*/
void first_pass(const Harness* harness, const Calibration* calibration, double clock_tick,
                SampleTable* table, FILE* out);

/*
** Walks table (at least one sample) from the largest count down, re-timing a sample whose time
** exceeds its successor's (one "#" each, flushed before its run, at most 999 times) and forcing
** it if that fails ("Forcing a time" on out); where the harness times more than one kernel at
** once, each re-timed count's marks stand on a line of their own that names the count and its
** tries, every tenth followed by the tries left. A stop requested during a re-timing
** (stop_request.h) ends all re-timing: that run may not be whole, so its count keeps its last
** whole time, and every smaller count keeps its own; each is still forced to its successor's
** time when larger, so the times never decrease.
*/
void settle_samples(const Harness* harness, const Calibration* calibration, double clock_tick,
                    SampleTable* table, FILE* out);

/*
** The net figure of a settled table (at least one sample): the largest count's rate, then each
** smaller count's term added in falling count. Writes each sample's data line to results on the
** way, largest count first, unless results is null.
*/
double settled_net_zelts(const SampleTable* table, ResultsFile* results);

// settle_samples, then settled_net_zelts writing to results; prints the net figure and returns it.
double second_pass(const Harness* harness, const Calibration* calibration, double clock_tick,
                   SampleTable* table, ResultsFile* results, FILE* out);

#endif
