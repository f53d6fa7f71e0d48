// The kernel written the obvious way, built -O3 -march=native: the yardstick for the real one.
#ifndef VANT_BENCH_PLAIN_KERNEL_H
#define VANT_BENCH_PLAIN_KERNEL_H

#include <cstdint>

#include "kernel.h"

/*
** Same contract as hierarchical_integrate, written field by field the obvious way: every value
** is read from and written to the records as the algorithm names it, with no local copies.
*/
double plain_integrate(const double* grid_width, const double* grid_height, const double* max_whole,
                       const int32_t* n, Subinterval* s, double* error_queue, int32_t* index_queue,
                       RunStatus* status);

#endif
