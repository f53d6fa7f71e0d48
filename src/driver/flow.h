// One whole run of the benchmark, from the banner to the closing line, and what it is handed.
#ifndef VANT_FLOW_H
#define VANT_FLOW_H

#include <cstdint>
#include <cstdio>

#include "clock.h"
#include "results_header.h"
#include "sweep_conditions.h"
#include "timed_run.h"

/*
** Readings of the machine around the sweep: begin is called right before its first timed run,
** end right after its last, and returns what the machine did in between.
*/
struct ConditionsProbe {
  void (*begin)(void* context);
  SweepConditions (*end)(void* context);
  void* context;
};

// Everything the flow needs to know about how the kernel is timed.
struct RunPlan {
  TimedRun timed_run;
  int32_t kernels;                           // kernels timed at once per run (1 classic)
  const char* console_line;                  // printed once right after the probe report, or null
  const CopiesDescription* copies_header;    // written before the first data line, or null
  const ClusterDescription* cluster_header;  // likewise
  // With a header: the conditions written after it (null: none written).
  const ConditionsProbe* conditions;
};

/*
** The plan of one kernel per run timed by *timed_run, with no extra texts. timed_run must
** outlive the plan: the plan's context points at it.
*/
RunPlan classic_plan(TimedRunFn* timed_run);

/*
** Runs the benchmark once: reads answers from in, prints to out, writes the results file at
** results_path, timing the kernel as plan says. program_name (may be null) names the program in
** the data-type message. Returns the exit status: 1 when the results file cannot be opened or
** writing it failed or nothing could be measured, 0 otherwise.
*/
int run_vant(FILE* in, FILE* out, const char* program_name, const char* results_path,
             const RunPlan* plan, ClockFn clock);

#endif
