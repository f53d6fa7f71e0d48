// The work arrays shared by every benchmark: allocated and touched once, before any timing.
#ifndef VANT_BENCH_WORKSPACE_H
#define VANT_BENCH_WORKSPACE_H

#include <cstdint>

#include "grid.h"
#include "kernel.h"

constexpr int32_t LARGEST_COUNT = 1 << 24;  // the largest subinterval count benchmarked

// The kernel's three arrays, sized for LARGEST_COUNT subintervals.
struct Workspace {
  Subinterval* records;
  double* error_queue;
  int32_t* index_queue;
};

// The grid that the program sizes for double and 32-bit int, by its figures, whose addresses
// the kernels take.
constexpr double DEFAULT_WIDTH = DOUBLE_INT_GRID.width;
constexpr double DEFAULT_HEIGHT = DOUBLE_INT_GRID.height;
constexpr double DEFAULT_MAX_WHOLE = DOUBLE_INT_GRID.max_whole;

// The kernel's signature, so that both implementations run through the same code.
using KernelFn = double (*)(const double*, const double*, const double*, const int32_t*,
                            Subinterval*, double*, int32_t*, RunStatus*);

/*
** Returns the process-wide arrays, allocating them and writing every byte on the first call so
** that no page fault lands in a timed loop. Aborts when the heap refuses them.
*/
const Workspace& shared_workspace();

#endif
