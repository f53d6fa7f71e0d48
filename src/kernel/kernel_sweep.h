// The kernel's gaps at many counts from one pass to the largest, as a verifier needs them.
#ifndef VANT_KERNEL_KERNEL_SWEEP_H
#define VANT_KERNEL_KERNEL_SWEEP_H

#include <cstdint>

#include "kernel.h"

// Told the gap at counts[index] as the pass reaches it; false stops the pass there.
using GapReached = bool (*)(void* context, int32_t index, double gap);

/*
** Hands reached, in turn, what hierarchical_integrate returns for each of the count_total
** counts, bit for bit, from one integration to the largest: the first n - 1 splits are the same
** for every n. Stops after the first count whose call returns false, so the splits beyond it
** are never made nor their records touched. Returns the number of counts reached. counts must
** rise strictly and start at 1 or more. The caller supplies the work arrays for the largest
** count (its records, twice as many queue errors and indices); their contents on entry do not
** matter. Scalars are passed by address and only read.
*/
int32_t sweep_gaps(const double* grid_width, const double* grid_height, const double* max_whole,
                   const int32_t* counts, int32_t count_total, Subinterval* subintervals,
                   double* error_queue, int32_t* index_queue, GapReached reached, void* context);

// sweep_gaps to the last count, each gap into gaps[i].
void gaps_at_counts(const double* grid_width, const double* grid_height, const double* max_whole,
                    const int32_t* counts, int32_t count_total, Subinterval* subintervals,
                    double* error_queue, int32_t* index_queue, double* gaps);

#endif
