// The timed run: the work arrays under the budget, 13 trials, the fastest time per call.
#include "timed_run.h"

#include <cstdint>

#include "budget.h"
#include "kernel.h"
#include "stop_request.h"

double timed_run_with_clock(ClockFn clock, const int32_t* reps, double* gap,
                            const double* grid_width, const double* grid_height,
                            const double* max_whole, const int32_t* n, RunStatus* status) {
  // Byte counts in 64 bits: 96 * n passes 2^32 from n = 44739243 on.
  const int64_t count = *n > 0 ? *n : 0;  // no count below 1 can hold the kernel's first record
  const uint64_t record_bytes = 72 * static_cast<uint64_t>(count);
  const uint64_t error_bytes = 16 * static_cast<uint64_t>(count);
  const uint64_t index_bytes = 8 * static_cast<uint64_t>(count);

  // All three are charged and requested before any is tested.
  auto* records = static_cast<Subinterval*>(budget_obtain(record_bytes));
  auto* error_queue = static_cast<double*>(budget_obtain(error_bytes));
  auto* index_queue = static_cast<int32_t*>(budget_obtain(index_bytes));
  if (records == nullptr || error_queue == nullptr || index_queue == nullptr || count == 0) {
    budget_release(records, record_bytes);
    budget_release(error_queue, error_bytes);
    budget_release(index_queue, index_bytes);
    *status = STATUS_MEMORY;
    return TIMED_RUN_REFUSED;
  }

  const int32_t calls = *reps;
  const double per_trial = static_cast<double>(calls);
  double fastest = 1e32;
  for (int32_t trial = 0; trial < TRIAL_COUNT; ++trial) {
    if (stop_requested()) break;  // between trials only, so no trial's timing is disturbed
    const double t0 = clock();
    for (int32_t call = 0; call < calls; ++call) {
      *gap = hierarchical_integrate(grid_width, grid_height, max_whole, n, records, error_queue,
                                    index_queue, status);
    }
    const double t1 = clock();
    const double t = (t1 - t0) / per_trial;
    if (t < fastest) fastest = t;  // a NaN never compares less
  }

  budget_release(records, record_bytes);
  budget_release(error_queue, error_bytes);
  budget_release(index_queue, index_bytes);
  return fastest;
}

double timed_run(const int32_t* reps, double* gap, const double* grid_width,
                 const double* grid_height, const double* max_whole, const int32_t* n,
                 RunStatus* status) {
  return timed_run_with_clock(seconds_now, reps, gap, grid_width, grid_height, max_whole, n,
                              status);
}
