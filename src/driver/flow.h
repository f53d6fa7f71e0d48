// One whole run of the benchmark, from the banner to the closing line.
#ifndef VANT_FLOW_H
#define VANT_FLOW_H

#include <cstdio>

#include "clock.h"
#include "timed_run.h"

/*
** Runs the benchmark once: reads answers from in, prints to out, writes the results file at
** results_path. program_name (may be null) names the program in the data-type message.
** Returns the exit status: 1 when the results file cannot be opened or writing it failed or
** nothing could be measured, 0 otherwise.
*/
int run_vant(FILE* in, FILE* out, const char* program_name, const char* results_path,
             TimedRunFn timed_run, ClockFn clock);

#endif
