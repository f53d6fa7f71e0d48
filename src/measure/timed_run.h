// One timed measurement of the kernel at n subintervals under the memory budget.
#ifndef VANT_TIMED_RUN_H
#define VANT_TIMED_RUN_H

#include <cstdint>

#include "clock.h"
#include "kernel.h"
#include "run_status.h"

constexpr int32_t TRIAL_COUNT = 13;
constexpr double TIMED_RUN_REFUSED = -2.0;  // result when the work arrays could not be had
constexpr double NO_TRIAL_YET = 1e32;       // the fastest time before any trial: slower than all

// The shape of timed_run, so the driver can be handed a scripted stand-in.
using TimedRunFn = double (*)(const int32_t* reps, double* gap, const double* grid_width,
                              const double* grid_height, const double* max_whole, const int32_t* n,
                              RunStatus* status);

// A timed run that carries its own state: run(context, ...) under timed_run's contract.
struct TimedRun {
  double (*run)(void* context, const int32_t* reps, double* gap, const double* grid_width,
                const double* grid_height, const double* max_whole, const int32_t* n,
                RunStatus* status);
  void* context;
};

/*
** Charges and obtains the kernel's three work arrays (work_bytes(n)), runs TRIAL_COUNT
** trials of reps kernel calls between two clock readings and returns the fastest trial's time
** per call. *gap receives every call's result. When an array is refused by the budget or the
** heap, releases what it got, sets *status to STATUS_MEMORY and returns -2.0. memory_in_use is
** left as it was found on both paths. A stop request (stop_request.h) ends the run before its
** next trial; the result is then the fastest of the trials made, NO_TRIAL_YET when there were
** none.
*/
double timed_run(const int32_t* reps, double* gap, const double* grid_width,
                 const double* grid_height, const double* max_whole, const int32_t* n,
                 RunStatus* status);

// timed_run reading the given clock instead of seconds_since_start.
double timed_run_with_clock(ClockFn clock, const int32_t* reps, double* gap,
                            const double* grid_width, const double* grid_height,
                            const double* max_whole, const int32_t* n, RunStatus* status);

#endif
