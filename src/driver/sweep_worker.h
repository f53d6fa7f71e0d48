// One sweep of a repeated run, timed in a worker process and told back on a pipe.
#ifndef VANT_SWEEP_WORKER_H
#define VANT_SWEEP_WORKER_H

#include "clock.h"
#include "flow.h"
#include "sweep_protocol.h"

/*
** Times the sweep request asks for with plan's timed run (plan->kernels copies at once) under
** request's memory limit, and writes its news to news_fd: a NEWS_TIMING for each timed run
** with each of its trials, a NEWS_SETTLED for each count once the re-timing rule has settled
** it, rising, then NEWS_DONE with the seconds by clock, the sweep's net figure and what
** conditions (null: none, all unknown) read around the timing. A first sweep times the counts
** as a plain run's first pass does; a later one times the request's counts once each, in its
** order, a count that is refused or cut short by a stop being left out. A stop (stop_request.h)
** ends the timing as it ends a plain run's first pass; the re-timing then goes on. Prints
** nothing. Returns 0, or 1 when news_fd failed.
*/
int serve_sweep(const SweepRequest* request, const RunPlan* plan, const ConditionsProbe* conditions,
                ClockFn clock, int news_fd);

#endif
