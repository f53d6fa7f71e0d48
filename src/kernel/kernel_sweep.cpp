// The gaps at many counts from one pass of the kernel's own split loop.
#include "kernel_sweep.h"

#include "kernel_splits.h"

// Sets up the work arrays once, then extends a single sequence of splits from count to count and
// reports the gap at each through the callback. KernelState carries the queue positions and sums
// across these stretches, so no split is repeated. gaps_at_counts runs the same pass with a
// callback that stores each gap and never stops it.
int32_t sweep_gaps(const double* grid_width, const double* grid_height, const double* max_whole,
                   const int32_t* counts, int32_t count_total, Subinterval* subintervals,
                   double* error_queue, int32_t* index_queue, GapReached reached, void* context) {
  const double width = *grid_width;
  const double height = *grid_height;
  KernelState state =
      start_kernel(width, height, *max_whole, subintervals, error_queue, index_queue);
  int32_t made = 1;  // splits 1 to made - 1 are done: the state is that of count made
  for (int32_t i = 0; i < count_total; ++i) {
    // The end is exclusive: counts 1, 4, 9 run no split, then 1 to 3, then 4 to 8.
    run_splits(&state, made, counts[i], width, height, subintervals, error_queue, index_queue);
    if (counts[i] > made) made = counts[i];
    if (!reached(context, i, state.upper_sum - state.lower_sum)) return i + 1;
  }
  return count_total;
}

void gaps_at_counts(const double* grid_width, const double* grid_height, const double* max_whole,
                    const int32_t* counts, int32_t count_total, Subinterval* subintervals,
                    double* error_queue, int32_t* index_queue, double* gaps) {
  // Without captures the lambda converts to a plain function pointer, so gaps travels as context.
  const GapReached keep = [](void* context, int32_t index, double gap) {
    static_cast<double*>(context)[index] = gap;
    return true;
  };
  sweep_gaps(grid_width, grid_height, max_whole, counts, count_total, subintervals, error_queue,
             index_queue, keep, gaps);
}
