// The hierarchical integration kernel: bounds the area under f by halving subintervals.
#include "kernel.h"

#include <cstdint>

#include "kernel_splits.h"

double hierarchical_integrate(const double* grid_width, const double* grid_height,
                              const double* max_whole, const int32_t* n, Subinterval* subintervals,
                              double* error_queue, int32_t* index_queue, RunStatus* status) {
  // Locals, so that stores through the arrays cannot force the scalars to be read again.
  const double width = *grid_width;
  const double height = *grid_height;
  KernelState state =
      start_kernel(width, height, *max_whole, subintervals, error_queue, index_queue);
  run_splits(&state, 1, *n, width, height, subintervals, error_queue, index_queue);
  *status = STATUS_OK;
  return state.upper_sum - state.lower_sum;
}
