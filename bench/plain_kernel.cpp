// The plain kernel: the algorithm as written, one statement per step, for side-by-side timing.
#include "plain_kernel.h"

#include <cstdint>

namespace {
// Error of record r, in the defined order of operations.
double error_of(const Subinterval* r) {
  // A negative product counts as 0, so t can only lower the result. With both left heights 8,
  // right upper 3, right lower 2 and width 4, t is 10 and the error 11 * 3 - 10 = 23.
  double t = (r->left_lower - r->right_upper) * (r->width - 2);
  if (t < 0) t = 0;
  return (((r->left_upper - r->right_upper) - r->right_lower) + r->left_lower) * (r->width - 1) - t;
}
}  // namespace

// Needs *n records and 2 * *n - 1 places in each queue. With *n at 1 the loop is skipped and the
// result is *max_whole.
double plain_integrate(const double* grid_width, const double* grid_height, const double* max_whole,
                       const int32_t* n, Subinterval* s, double* error_queue, int32_t* index_queue,
                       RunStatus* status) {
  s[0].upper_area = *max_whole;
  s[0].lower_area = 0;
  s[0].width = *grid_width;
  s[0].left_upper = *grid_height;
  s[0].left_lower = *grid_height;
  s[0].right_upper = 0;
  s[0].right_lower = 0;
  s[0].left_x = 0;
  s[0].right_x = *grid_width;
  index_queue[0] = 0;
  error_queue[0] = s[0].upper_area;
  int32_t queue_head = 0;
  int32_t queue_tail = 0;
  double upper_sum = s[0].upper_area;
  double lower_sum = s[0].lower_area;

  for (int32_t k = 1; k < *n; k++) {
    int32_t h = index_queue[queue_head];
    queue_head = queue_head + 1;

    s[k].width = s[h].width * 0.5;
    s[h].width = s[k].width;

    s[k].right_x = s[h].right_x;
    double m = s[h].left_x + s[h].width;
    s[h].right_x = m;
    s[k].left_x = m;

    // Record k must take the old right edge before h's is replaced by the values at the midpoint.
    s[k].right_upper = s[h].right_upper;
    s[k].right_lower = s[h].right_lower;

    double d = *grid_width + m;
    double u = (*grid_width - m) * *grid_height;
    // The cast drops the fraction: width and height 8 with m 4 give 32 / 12, so lower 2 and upper
    // 3.
    int32_t q = (int32_t)(u / d);
    s[h].right_lower = q;
    if (d * q == u) {
      s[h].right_upper = q;
    } else {
      s[h].right_upper = q + 1;
    }

    s[k].left_lower = s[h].right_lower;
    s[k].left_upper = s[h].right_upper;

    double e_p = error_of(&s[h]);
    double e_c = error_of(&s[k]);
    int32_t first = h;
    int32_t second = k;
    if (e_c > e_p) {
      first = k;
      second = h;
    }
    index_queue[queue_tail + 1] = first;
    error_queue[queue_tail + 1] = first == k ? e_c : e_p;
    index_queue[queue_tail + 2] = second;
    error_queue[queue_tail + 2] = second == k ? e_c : e_p;
    // A smaller error of 0 stays past the tail, to be overwritten next round. The larger is queued
    // even at 0, so each round adds at least one entry for the one it takes and the queue never
    // runs dry.
    if (error_queue[queue_tail + 2] == 0) {
      queue_tail = queue_tail + 1;
    } else {
      queue_tail = queue_tail + 2;
    }

    double old_lower = s[h].lower_area;
    s[h].lower_area = s[h].right_lower * s[h].width;
    s[k].lower_area = s[k].right_lower * s[k].width;
    lower_sum = (lower_sum - old_lower) + (s[k].lower_area + s[h].lower_area);

    double old_upper = s[h].upper_area;
    s[h].upper_area = s[h].left_upper * s[h].width;
    s[k].upper_area = s[k].left_upper * s[k].width;
    upper_sum = (upper_sum - old_upper) + (s[k].upper_area + s[h].upper_area);
  }

  *status = STATUS_OK;
  return upper_sum - lower_sum;
}
