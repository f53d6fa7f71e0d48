// The kernel's set-up and split loop, shared by the timed kernel and the one-pass sweep of gaps.
#ifndef VANT_KERNEL_KERNEL_SPLITS_H
#define VANT_KERNEL_KERNEL_SPLITS_H

#include <cstddef>
#include <cstdint>

#include "kernel.h"

// What the kernel carries from one split to the next.
struct KernelState {
  std::ptrdiff_t queue_head;  // full-width positions: no sign extension at every use
  std::ptrdiff_t queue_tail;
  double upper_sum;
  double lower_sum;
};

namespace kernel_detail {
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
}  // namespace kernel_detail

/*
** The set-up: record 0 spans the whole grid and is queue entry 0. Returns the state before the
** first split, whose gap (upper_sum - lower_sum) is max_whole.
*/
[[gnu::always_inline]] inline KernelState start_kernel(double width, double height,
                                                       double max_whole, Subinterval* subintervals,
                                                       double* error_queue, int32_t* index_queue) {
  Subinterval& first = subintervals[0];
  first.upper_area = max_whole;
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
  return KernelState{0, 0, first.upper_area, first.lower_area};
}

/*
** Splits k = first, first + 1, ..., end - 1 in turn, carrying the queue and the two sums in
** state. Splits 1 to first - 1 must have been made on the same arrays before; the arrays must
** hold end records and 2 * end queue entries.
*/
[[gnu::always_inline]] inline void run_splits(KernelState* state, int32_t first, int32_t end,
                                              double width, double height,
                                              Subinterval* subintervals, double* error_queue,
                                              int32_t* index_queue) {
  // Locals, so that stores through the arrays cannot force them to be read again.
  std::ptrdiff_t queue_head = state->queue_head;
  std::ptrdiff_t queue_tail = state->queue_tail;
  double upper_sum = state->upper_sum;
  double lower_sum = state->lower_sum;

  for (int32_t k = first; k < end; ++k) {
    const int32_t h = index_queue[queue_head];
    // Beyond the caches the parents lie scattered over the records: ask for the parent of a
    // later split, already queued, while this one computes. Nothing unwritten is read.
    if (queue_head + kernel_detail::PREFETCH_DISTANCE <= queue_tail) {
      const char* later = reinterpret_cast<const char*>(
          subintervals + index_queue[queue_head + kernel_detail::PREFETCH_DISTANCE]);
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
    const double errors[2] = {kernel_detail::subinterval_error(p),
                              kernel_detail::subinterval_error(c)};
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

  *state = KernelState{queue_head, queue_tail, upper_sum, lower_sum};
}

#endif
