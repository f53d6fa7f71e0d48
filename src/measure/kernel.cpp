// The hierarchical integration kernel: bounds the area under f by halving subintervals.
#include "kernel.h"

#include <cstddef>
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
  std::ptrdiff_t queue_head = 0;  // full-width positions: no sign extension at every use
  std::ptrdiff_t queue_tail = 0;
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
    // What the split needs of the parent, read before anything is written: h < k, so the two
    // records never coincide, and locals spare the compiler reloading what it cannot prove intact.
    const double half = p.width * 0.5;
    const double left_upper = p.left_upper;
    const double right_lower = p.right_lower;
    const double old_upper = p.upper_area;
    const double old_lower = p.lower_area;

    c.width = half;
    p.width = half;
    c.right_x = p.right_x;
    const double m = p.left_x + half;
    p.right_x = m;
    c.left_x = m;
    c.right_upper = p.right_upper;
    c.right_lower = right_lower;

    // f at m, known only to the enclosing whole numbers.
    const double d = width + m;
    const double u = (width - m) * height;
    const double q = static_cast<double>(static_cast<int32_t>(u / d));
    const double upper_at_m = d * q == u ? q : q + 1;
    p.right_lower = q;
    p.right_upper = upper_at_m;
    c.left_lower = q;
    c.left_upper = upper_at_m;

    // The order of the two halves is as often one way as the other, and beyond the caches a
    // mispredicted branch here also throws away the parent loads already under way: pick by
    // index, which every compiler turns into straight-line code.
    const double errors[2] = {subinterval_error(p), subinterval_error(c)};
    const int32_t halves[2] = {h, k};
    const int right_first = errors[1] > errors[0];
    const double second_error = errors[1 - right_first];
    index_queue[queue_tail + 1] = halves[right_first];
    error_queue[queue_tail + 1] = errors[right_first];
    index_queue[queue_tail + 2] = halves[1 - right_first];
    error_queue[queue_tail + 2] = second_error;
    queue_tail += second_error == 0 ? 1 : 2;  // a zero second half is dropped

    const double p_lower = q * half;
    const double c_lower = right_lower * half;
    p.lower_area = p_lower;
    c.lower_area = c_lower;
    lower_sum = (lower_sum - old_lower) + (c_lower + p_lower);
    const double p_upper = left_upper * half;
    const double c_upper = upper_at_m * half;
    p.upper_area = p_upper;
    c.upper_area = c_upper;
    upper_sum = (upper_sum - old_upper) + (c_upper + p_upper);
  }

  *status = STATUS_OK;
  return upper_sum - lower_sum;
}
