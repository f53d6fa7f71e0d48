// The kernel's gaps at many counts from one pass to the largest, as a verifier needs them.
#ifndef VANT_KERNEL_KERNEL_SWEEP_H
#define VANT_KERNEL_KERNEL_SWEEP_H

#include <cstdint>

#include "kernel.h"

/*
** Sets gaps[i] to what hierarchical_integrate returns for counts[i], bit for bit, for each of
** the count_total counts, from one integration to the largest: the first n - 1 splits are the
** same for every n. counts must rise strictly and start at 1 or more. The caller supplies the
** work arrays for the largest count (its records, twice as many queue errors and indices);
** their contents on entry do not matter. Scalars are passed by address and only read.
*/
void gaps_at_counts(const double* grid_width, const double* grid_height, const double* max_whole,
                    const int32_t* counts, int32_t count_total, Subinterval* subintervals,
                    double* error_queue, int32_t* index_queue, double* gaps);

#endif
