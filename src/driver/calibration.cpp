// Calibration: the count at which one kernel call first takes longer than a trial's target.
#include <cstdint>
#include <cstdio>

#include "budget.h"
#include "passes.h"

namespace {
/*
** Where a calibration of many kernels at once stopped short of TRIAL_SECONDS at count (the
** memory limit covers every kernel, so each gets a small count), times more calls of it, twice
** as many each time from time's 3, until a trial's calls take MANY_KERNELS_TRIAL_SECONDS, a run
** is refused or the calls would pass 32 bits. Their trial holds the kernels' start and waits for
** the slowest, which can outlast three calls and is itself read in whole clock steps; at that
** length neither is more than a few steps of the time. Returns the time per call of the last
** run that was not refused.
*/
double time_many_kernels(const Harness* harness, int32_t count, double time) {
  int32_t calls = CALIBRATION_CALLS;
  while (!(static_cast<double>(calls) * time >= MANY_KERNELS_TRIAL_SECONDS) &&
         calls <= INT32_MAX / 2) {
    calls *= 2;
    const RunResult run = harness_run(harness, calls, count);
    if (run.status != STATUS_OK) break;
    time = run.time;
  }
  return time;
}
}  // namespace

bool calibrate(const Harness* harness, const char* program_name, FILE* out,
               Calibration* calibration) {
  memory_in_use = 0;
  int32_t n = 2;
  double time = 0;
  RunStatus status = STATUS_OK;  // of the last run: which warning a short time earns
  bool timed = false;            // whether a run at n was timed (none when 2 was refused)
  while (static_cast<double>(n) < harness->grid.width) {
    const RunResult run = harness_run(harness, CALIBRATION_CALLS, n);  // a zero time stays zero
    status = run.status;
    if (status != STATUS_OK) {
      n /= 2;  // the time of the previous count stands
      break;
    }
    time = run.time;
    timed = true;
    if (time > TRIAL_SECONDS) break;
    const int64_t doubled = 2 * static_cast<int64_t>(n);
    if (static_cast<double>(doubled) > harness->grid.width || doubled > INT32_MAX) break;
    n = static_cast<int32_t>(doubled);  // landing on grid_width ends the loop untimed
  }
  // Only a count the search timed is timed again: one below 2 is no count of the sweep.
  if (timed && harness->kernels > 1 && time < TRIAL_SECONDS) {
    time = time_many_kernels(harness, n, time);
  }
  calibration->count = n;
  calibration->time = time;

  if (time == 0) {  // +0 and -0 alike: nothing measurable
    std::fprintf(out, "\nData type for %s is too small\n", program_name);
    return false;
  }
  if (time < TRIAL_SECONDS) {
    std::fprintf(out,
                 status == STATUS_MEMORY
                     ? "Warning: Memory is not sufficient for > %3.1lf second runs.\n"
                     : "Warning: Precision is not sufficient for > %3.1lf second runs.\n",
                 TRIAL_SECONDS);
  }
  return true;
}
