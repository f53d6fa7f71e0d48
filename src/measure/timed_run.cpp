// The timed run: the work arrays under the budget, 13 trials, the fastest time per call.
#include "timed_run.h"

#include <cstdint>

#include "budget.h"
#include "kernel.h"
#include "stop_request.h"
#include "trial_log.h"

double timed_run_with_clock(ClockFn clock, const int32_t* reps, double* gap,
                            const double* grid_width, const double* grid_height,
                            const double* max_whole, const int32_t* n, RunStatus* status) {
  const WorkBytes bytes = work_bytes(*n);

  // All three are charged and requested before any is tested.
  auto* records = static_cast<Subinterval*>(budget_obtain(bytes.records));
  auto* error_queue = static_cast<double*>(budget_obtain(bytes.errors));
  auto* index_queue = static_cast<int32_t*>(budget_obtain(bytes.indices));
  // No count below 1 can hold the kernel's first record.
  if (records == nullptr || error_queue == nullptr || index_queue == nullptr || *n < 1) {
    budget_release(records, bytes.records);
    budget_release(error_queue, bytes.errors);
    budget_release(index_queue, bytes.indices);
    *status = STATUS_MEMORY;
    return TIMED_RUN_REFUSED;
  }

  const int32_t calls = *reps;
  const double per_trial = static_cast<double>(calls);
  double fastest = NO_TRIAL_YET;
  for (int32_t trial = 0; trial < TRIAL_COUNT; ++trial) {
    if (stop_requested()) break;  // between trials only, so no trial's timing is disturbed
    const double t0 = clock();
    for (int32_t call = 0; call < calls; ++call) {
      *gap = hierarchical_integrate(grid_width, grid_height, max_whole, n, records, error_queue,
                                    index_queue, status);
    }
    const double t1 = clock();
    const double t = (t1 - t0) / per_trial;
    log_trial(t);
    if (t < fastest) fastest = t;  // a NaN never compares less
  }

  budget_release(records, bytes.records);
  budget_release(error_queue, bytes.errors);
  budget_release(index_queue, bytes.indices);
  return fastest;
}

double timed_run(const int32_t* reps, double* gap, const double* grid_width,
                 const double* grid_height, const double* max_whole, const int32_t* n,
                 RunStatus* status) {
  return timed_run_with_clock(seconds_since_start, reps, gap, grid_width, grid_height, max_whole, n,
                              status);
}
