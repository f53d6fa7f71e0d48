// The shell of vant and vant-mpi: the options answered, the precision set, the run on the console.
#include "program_shell.h"

#include <cstdint>
#include <cstdio>

#include "fitness_check.h"
#include "interrupt.h"
#include "options.h"
#include "precision.h"
#include "program_lines.h"
#include "results_file.h"

namespace {
// An action as one bit, so that the actions of several processes combine by OR.
constexpr uint32_t bit(ProgramAction action) {
  // ACTION_RUN is 0 and gives 1, ACTION_BAD_SWEEPS is 6 and gives 64. An action numbered 32 or
  // more would not fit the shift.
  return uint32_t{1} << action;
}

// A new refusing action must be added here, or run_program would go past it and start the run.
constexpr uint32_t REFUSALS =
    bit(ACTION_BAD_ARGUMENT) | bit(ACTION_BAD_COPIES) | bit(ACTION_BAD_SWEEPS);
}  // namespace

int run_program(int argc, char* const* argv, const ProgramShell* shell, FILE* out, FILE* err) {
  ProgramOptions options = parse_program_options(argc, argv);
  // Turned into a refusal before the bits are combined, so that the other processes learn of it
  // too.
  if (options.action == ACTION_CHECK && shell->check == nullptr)
    options = ProgramOptions{ACTION_BAD_ARGUMENT, "--check", 1, 1, false, 0, nullptr};
  const uint32_t here = bit(options.action);
  // No return comes before this call, so every process takes part, even one whose own options are
  // bad. One rank's help (2) and another's version (4) combine to 6 on both, and the tests below
  // then take the same branch.
  const uint32_t anywhere =
      shell->any_process != nullptr ? shell->any_process(shell->context, here) : here;
  if ((anywhere & REFUSALS) != 0) {
    if (!shell->speaks) return EXIT_BAD_ARGUMENT;
    if (options.action == ACTION_BAD_ARGUMENT) {
      print_bad_argument(err, shell->name, options.bad_argument);
    } else if (options.action == ACTION_BAD_COPIES) {
      print_bad_copies(err, shell->name, options.bad_argument);
    } else if (options.action == ACTION_BAD_SWEEPS) {
      print_bad_sweeps(err, shell->name, options.bad_option, options.bad_argument);
    } else {
      // This process's own options were accepted; the refusal came in through the combined bits.
      std::fprintf(err, "%s: another rank was given a bad argument\n", shell->name);
    }
    return EXIT_BAD_ARGUMENT;
  }
  if ((anywhere & bit(ACTION_HELP)) != 0) {  // help wins over version, as on one command line
    if (shell->speaks) print_usage(out, shell->usage);
    return 0;
  }
  if ((anywhere & bit(ACTION_VERSION)) != 0) {
    if (shell->speaks) print_version(out, shell->name);
    return 0;
  }
  if ((anywhere & bit(ACTION_CHECK)) != 0) {
    if (shell->check == nullptr) return EXIT_BAD_ARGUMENT;  // another process's --check: refused
    // A process that does not speak returns 0 without checking, whatever the speaking one finds.
    return shell->speaks ? shell->check(out) : 0;
  }
  // Reached only when the run is certain, and set before it so that the benchmark's arithmetic
  // uses this precision.
  use_double_precision();
  return shell->run(shell->context, &options, argc > 0 ? argv[0] : nullptr);
}

ConditionsProbe watch_this_machine(SweepWatch* watch) {
  *watch = SweepWatch{THIS_MACHINE, {}};
  return ConditionsProbe{begin_sweep_watch, end_sweep_watch, watch};
}

int check_this_machine(FILE* out) {
  const CheckSeams seams{THIS_MACHINE, read_cpuid_hypervisor, wait_check_interval, nullptr};
  return print_findings(out, check_machine(seams));
}

int run_on_console(const RunPlan* plan, const char* program_name, ClockFn clock) {
  // A local is enough, because the call below returns only after the run has ended.
  const MeasureStep one_sweep{measure_one_sweep, nullptr};
  return run_measuring_on_console(plan, program_name, clock, &one_sweep);
}

int run_measuring_on_console(const RunPlan* plan, const char* program_name, ClockFn clock,
                             const MeasureStep* measure) {
  // Armed before the run starts, and with the same file name the run gets: an interrupt must
  // remove the file being written, not another.
  install_interrupt_handler(RESULTS_FILE_NAME);
  install_termination_handler();
  return run_vant_measuring(stdin, stdout, program_name, RESULTS_FILE_NAME, plan, clock, measure);
}
