// The hierarchical integration kernel: the work that the benchmark times.
#ifndef VANT_KERNEL_H
#define VANT_KERNEL_H

#include <cstdint>

#include "run_status.h"

// One subinterval of the grid's width, with whole-number bounds of f at both ends.
struct Subinterval {
  double upper_area;  // left_upper * width
  double lower_area;  // right_lower * width
  double width;
  double left_upper;
  double left_lower;
  double right_upper;
  double right_lower;
  double left_x;
  double right_x;
};

// Entries of the error and index queues per subinterval: each split queues up to two halves.
constexpr int32_t QUEUE_ENTRIES_PER_SUBINTERVAL = 2;

/*
** Bounds the area under f(x) = (W - x) * H / (W + x) on 0 <= x <= W with n subintervals,
** splitting them in first-in first-out order, and returns the upper bound sum minus the lower
** bound sum. Scalars are passed by address and only read. The caller supplies n records,
** 2n queue errors and 2n queue indices; their contents on entry do not matter. Requires n >= 1
** and grid_height <= 2^31. Sets *status to STATUS_OK.
*/
double hierarchical_integrate(const double* grid_width, const double* grid_height,
                              const double* max_whole, const int32_t* n, Subinterval* subintervals,
                              double* error_queue, int32_t* index_queue, RunStatus* status);

#endif
