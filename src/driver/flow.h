// One whole run of the benchmark, from the banner to the closing line, and what it is handed.
#ifndef VANT_FLOW_H
#define VANT_FLOW_H

#include <cstdint>
#include <cstdio>

#include "clock.h"
#include "passes.h"
#include "results_file.h"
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

// What a measuring step is handed once calibration is done.
struct MeasureInputs {
  const Harness* harness;
  const Calibration* calibration;
  double clock_tick;
  const RunPlan* plan;
  ResultsFile* results;  // open, empty
  const char* results_path;
  FILE* out;
  ClockFn clock;
};

// What it gives back: whether a net figure was had, and whether the run must still end with 1.
struct MeasureOutcome {
  bool measured;
  double net_zelts;
  bool failed;
};

/*
** The measurement between calibration and the questionnaire: it times the counts, writes the
** results file's header lines and data lines, and prints up to and with the net figure.
*/
struct MeasureStep {
  MeasureOutcome (*measure)(void* context, const MeasureInputs* run);
  void* context;
};

/*
** The one sweep of a plain run: the first pass with the plan's conditions probe around it, the
** header lines, then the second pass. Measures nothing when the first pass kept no count.
*/
MeasureOutcome measure_one_sweep(void* context, const MeasureInputs* run);

// Writes the plan's copies or cluster header, then conditions' lines (null: none).
void write_run_header(const MeasureInputs* run, const SweepConditions* conditions);

/*
** Runs the benchmark once: reads answers from in, prints to out, writes the results file at
** results_path, timing the kernel as plan says. program_name (may be null) names the program in
** the data-type message. Returns the exit status: 1 when the results file cannot be opened or
** writing it failed or nothing could be measured, 0 otherwise.
*/
int run_vant(FILE* in, FILE* out, const char* program_name, const char* results_path,
             const RunPlan* plan, ClockFn clock);

// run_vant with measure in place of measure_one_sweep.
int run_vant_measuring(FILE* in, FILE* out, const char* program_name, const char* results_path,
                       const RunPlan* plan, ClockFn clock, const MeasureStep* measure);

#endif
