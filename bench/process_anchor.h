// The yardstick for a P-copy run: P separate processes of the one-copy timed run, started together.
#ifndef VANT_BENCH_PROCESS_ANCHOR_H
#define VANT_BENCH_PROCESS_ANCHOR_H

#include <cstdint>
#include <vector>

#include "clock.h"
#include "placement.h"

/*
** Forks one process per copy of binding's plan; each binds itself to that copy's hardware
** thread, waits until every one of them is bound, then makes timed_run_with_clock(clock) at n
** subintervals and reps calls per trial in arrays of its own and reports its fastest time per
** call. Returns the P times in copy order, or an empty vector when a process could not be
** started or did not report (every started one is reaped either way). The arrays are not
** charged to this process's budget.
*/
std::vector<double> process_anchor(const PlacementBinding& binding, ClockFn clock, int32_t n,
                                   int32_t reps);

#endif
