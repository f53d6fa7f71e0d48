// One whole run of the benchmark: the phases in their order and the ways the run ends.
#include "flow.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "budget.h"
#include "console.h"
#include "dialogue.h"
#include "interrupt.h"
#include "passes.h"
#include "probe.h"
#include "questionnaire.h"
#include "results_file.h"

namespace {
// Runs the plain timed run that context points at.
double run_classic(void* context, const int32_t* reps, double* gap, const double* grid_width,
                   const double* grid_height, const double* max_whole, const int32_t* n,
                   RunStatus* status) {
  const TimedRunFn timed_run = *static_cast<TimedRunFn*>(context);
  return timed_run(reps, gap, grid_width, grid_height, max_whole, n, status);
}

/*
** Tells a run of copies what share of the memory limit each copy's arrays get: every copy
** charges the one budget, so a limit that suits one copy refuses the count it needs once shared.
** Prints nothing without a limit.
*/
void print_copies_share(FILE* out, uint64_t limit, int32_t copies) {
  if (limit == NO_MEMORY_LIMIT) return;
  std::fprintf(out,
               "Memory: the limit of %" PRIu64 " KB is shared, %" PRIu64
               " KB for each of the %d copies\n",
               limit / BYTES_PER_KILOBYTE,
               limit / BYTES_PER_KILOBYTE / static_cast<uint64_t>(copies), copies);
}
}  // namespace

RunPlan classic_plan(TimedRunFn* timed_run) {
  return RunPlan{TimedRun{run_classic, timed_run}, 1, nullptr, nullptr, nullptr, nullptr};
}

MeasureOutcome measure_one_sweep(void*, const MeasureInputs* run) {
  SampleTable table{};
  const RunPlan* plan = run->plan;
  const ConditionsProbe* probe = plan->conditions;
  if (probe != nullptr) probe->begin(probe->context);
  enter_run_phase(PHASE_SWEEP);
  first_pass(run->harness, run->calibration, run->clock_tick, &table, run->out);
  enter_run_phase(PHASE_RESULTS_OPEN);  // a stop ends the sweep alone
  const SweepConditions conditions =
      probe != nullptr ? probe->end(probe->context) : SweepConditions{};
  if (table.count == 0) return MeasureOutcome{false, 0.0, false};
  write_run_header(run, probe != nullptr ? &conditions : nullptr);
  enter_run_phase(PHASE_SECOND_PASS);
  const double net_zelts =
      second_pass(run->harness, run->calibration, run->clock_tick, &table, run->results, run->out);
  return MeasureOutcome{true, net_zelts, false};
}

void write_run_header(const MeasureInputs* run, const SweepConditions* conditions) {
  const RunPlan* plan = run->plan;
  if (plan->copies_header != nullptr) write_copies_header(run->results, *plan->copies_header);
  if (plan->cluster_header != nullptr) write_cluster_header(run->results, *plan->cluster_header);
  if (conditions != nullptr) write_conditions_header(run->results, *conditions);
}

int run_vant(FILE* in, FILE* out, const char* program_name, const char* results_path,
             const RunPlan* plan, ClockFn clock) {
  const MeasureStep one_sweep{measure_one_sweep, nullptr};
  return run_vant_measuring(in, out, program_name, results_path, plan, clock, &one_sweep);
}

int run_vant_measuring(FILE* in, FILE* out, const char* program_name, const char* results_path,
                       const RunPlan* plan, ClockFn clock, const MeasureStep* measure) {
  print_banner(out);
  ResultsFile results{};
  if (!open_results_file(&results, results_path)) {
    std::fprintf(out, "Could not open data file %s\n", results_path);
    return 1;
  }
  enter_run_phase(PHASE_RESULTS_OPEN);
  char answer_buffer[ANSWER_CAPACITY];
  memory_limit = ask_memory_limit(in, out, answer_buffer);  // the one place the limit is set

  const double clock_tick = wait_for_clock_tick(clock);
  const Harness harness{plan->timed_run, plan->kernels, probe_arithmetic(out)};
  if (plan->console_line != nullptr) std::fputs(plan->console_line, out);
  if (plan->copies_header != nullptr) print_copies_share(out, memory_limit, plan->kernels);

  Calibration calibration{};
  if (!calibrate(&harness, program_name != nullptr ? program_name : "vant", out, &calibration)) {
    close_results_file(&results);  // left empty: nothing was written
    enter_run_phase(PHASE_RESULTS_CLOSED);
    return 0;
  }
  const MeasureInputs inputs{&harness, &calibration, clock_tick, plan,
                             &results, results_path, out,        clock};
  const MeasureOutcome outcome = measure->measure(measure->context, &inputs);
  int status = outcome.failed ? 1 : 0;
  if (outcome.measured) {
    enter_run_phase(PHASE_RESULTS_OPEN);  // the answers complete the file: an interrupt ends it
    run_questionnaire(in, out, answer_buffer, &results, outcome.net_zelts);
  } else {
    std::fputs("\nNo subinterval count could be measured: there is no net ZELTs figure\n", out);
    status = 1;
  }

  const int error = close_results_file(&results);
  enter_run_phase(PHASE_RESULTS_CLOSED);
  if (error != 0) {
    std::fprintf(out, "\nCould not write data file %s: %s\n", results_path, std::strerror(error));
    status = 1;
  }
  std::fputs("\nChoose Quit from the File menu to exit VANT\n", out);
  std::fflush(out);
  return status;
}
