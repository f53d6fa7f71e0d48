// The hierarchical integration kernel: bounds the area under f by halving subintervals.
#include "kernel.h"

#include <cstdint>

namespace {
constexpr int32_t PREFETCH_DISTANCE = 32;  // in splits: enough to hide a trip to main memory

/*
** The error of a subinterval: how much splitting it may still narrow the bounds, evaluated in
** exactly this order so that every machine rounds it alike.
*/
inline double subinterval_error(const Subinterval& r) {
  double t = (r.left_lower - r.right_upper) * (r.width - 2);
  if (t < 0) t = 0;
  return (((r.left_upper - r.right_upper) - r.right_lower) + r.left_lower) * (r.width - 1) - t;
}
}  // namespace

double hierarchical_integrate(const double* grid_width, const double* grid_height,
                              const double* max_whole, const int32_t* n, Subinterval* subintervals,
                              double* error_queue, int32_t* index_queue, RunStatus* status) {
  // Locals, so that stores through the arrays cannot force the scalars to be read again.
  const double width = *grid_width;
  const double height = *grid_height;
  const int32_t count = *n;

  Subinterval& first = subintervals[0];
  first.upper_area = *max_whole;
  first.lower_area = 0;
  first.width = width;
  first.left_upper = height;
  first.left_lower = height;
  first.right_upper = 0;
  first.right_lower = 0;
  first.left_x = 0;
  first.right_x = width;
  error_queue[0] = first.upper_area;
  index_queue[0] = 0;
  int32_t queue_head = 0;
  int32_t queue_tail = 0;
  double upper_sum = first.upper_area;
  double lower_sum = first.lower_area;

  for (int32_t k = 1; k < count; ++k) {
    const int32_t h = index_queue[queue_head];
    // Beyond the caches the parents lie scattered over the records: ask for the parent of a
    // later split, already queued, while this one computes. Nothing unwritten is read.
    if (queue_head + PREFETCH_DISTANCE <= queue_tail) {
      const char* later =
          reinterpret_cast<const char*>(subintervals + index_queue[queue_head + PREFETCH_DISTANCE]);
      __builtin_prefetch(later, 1);                            // its first cache line
      __builtin_prefetch(later + sizeof(Subinterval) - 1, 1);  // and its last
    }
    ++queue_head;
    Subinterval& p = subintervals[h];  // the parent keeps the left half
    Subinterval& c = subintervals[k];  // the right half

    c.width = p.width * 0.5;
    p.width = c.width;
    c.right_x = p.right_x;
    const double m = p.left_x + p.width;
    p.right_x = m;
    c.left_x = m;
    c.right_upper = p.right_upper;
    c.right_lower = p.right_lower;

    // f at m, known only to the enclosing whole numbers.
    const double d = width + m;
    const double u = (width - m) * height;
    const double q = static_cast<double>(static_cast<int32_t>(u / d));
    p.right_lower = q;
    p.right_upper = d * q == u ? q : q + 1;
    c.left_lower = p.right_lower;
    c.left_upper = p.right_upper;

    const double error_p = subinterval_error(p);
    const double error_c = subinterval_error(c);
    if (error_c > error_p) {
      index_queue[queue_tail + 1] = k;
      error_queue[queue_tail + 1] = error_c;
      index_queue[queue_tail + 2] = h;
      error_queue[queue_tail + 2] = error_p;
    } else {
      index_queue[queue_tail + 1] = h;
      error_queue[queue_tail + 1] = error_p;
      index_queue[queue_tail + 2] = k;
      error_queue[queue_tail + 2] = error_c;
    }
    queue_tail += error_queue[queue_tail + 2] == 0 ? 1 : 2;  // a zero second half is dropped

    const double old_lower = p.lower_area;
    p.lower_area = p.right_lower * p.width;
    c.lower_area = c.right_lower * c.width;
    lower_sum = (lower_sum - old_lower) + (c.lower_area + p.lower_area);
    const double old_upper = p.upper_area;
    p.upper_area = p.left_upper * p.width;
    c.upper_area = c.left_upper * c.width;
    upper_sum = (upper_sum - old_upper) + (c.upper_area + p.upper_area);
  }

  *status = STATUS_OK;
  return upper_sum - lower_sum;
}
