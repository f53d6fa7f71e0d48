// The hierarchical integration kernel: the work that the benchmark times.
#ifndef VANT_KERNEL_KERNEL_H
#define VANT_KERNEL_KERNEL_H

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

// Bytes per subinterval of the kernel's three work arrays: the records, the queue's errors and
// the queue's indices (a timed run charges them in this order).
constexpr uint64_t RECORD_BYTES_PER_SUBINTERVAL = sizeof(Subinterval);
constexpr uint64_t ERROR_BYTES_PER_SUBINTERVAL = QUEUE_ENTRIES_PER_SUBINTERVAL * sizeof(double);
constexpr uint64_t INDEX_BYTES_PER_SUBINTERVAL = QUEUE_ENTRIES_PER_SUBINTERVAL * sizeof(int32_t);
constexpr uint64_t WORK_BYTES_PER_SUBINTERVAL =
    RECORD_BYTES_PER_SUBINTERVAL + ERROR_BYTES_PER_SUBINTERVAL + INDEX_BYTES_PER_SUBINTERVAL;
static_assert(WORK_BYTES_PER_SUBINTERVAL == 96, "the work arrays take 72, 16 and 8 bytes");

// The byte counts of the three work arrays at one count, 64 bits wide: 96n passes 2^32.
struct WorkBytes {
  uint64_t records;
  uint64_t errors;
  uint64_t indices;
};

// The work arrays' bytes at count subintervals; a count below 1 needs none.
constexpr WorkBytes work_bytes(int32_t count) {
  const uint64_t n = count > 0 ? static_cast<uint64_t>(count) : 0;
  return WorkBytes{RECORD_BYTES_PER_SUBINTERVAL * n, ERROR_BYTES_PER_SUBINTERVAL * n,
                   INDEX_BYTES_PER_SUBINTERVAL * n};
}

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
