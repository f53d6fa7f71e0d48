// The shell of vant and vant-mpi: the options answered, the precision set, the run on the console.
#include "program_shell.h"

#include <cstdio>

#include "interrupt.h"
#include "options.h"
#include "precision.h"
#include "results_file.h"

// Turns the command line into an exit code: a refusal gives EXIT_BAD_ARGUMENT, help or version
// gives 0, and otherwise the shell's run callback decides. Only a shell that speaks prints the
// messages, but the exit code is the same either way.
int run_program(int argc, char* const* argv, const ProgramShell* shell, FILE* out, FILE* err) {
  const ProgramOptions options = parse_program_options(argc, argv);
  const bool refused = options.action == ACTION_BAD_ARGUMENT || options.action == ACTION_BAD_COPIES;
  // Asked before any return, even when this process's own words are fine, so that one refusal can
  // stop them all; without the callback, the process's own result stands.
  const bool refused_anywhere =
      shell->any_process != nullptr ? shell->any_process(shell->context, refused) : refused;
  if (refused_anywhere) {
    if (!shell->speaks) return EXIT_BAD_ARGUMENT;
    if (options.action == ACTION_BAD_ARGUMENT) {
      print_bad_argument(err, shell->name, options.bad_argument);
    } else if (options.action == ACTION_BAD_COPIES) {
      print_bad_copies(err, shell->name, options.bad_argument);
    } else {
      // Reached when this process's options were accepted but any_process still reported a
      // refusal.
      std::fprintf(err, "%s: another rank was given a bad argument\n", shell->name);
    }
    return EXIT_BAD_ARGUMENT;
  }
  if (options.action == ACTION_HELP || options.action == ACTION_VERSION) {
    if (shell->speaks && options.action == ACTION_HELP) print_usage(out, shell->usage);
    if (shell->speaks && options.action == ACTION_VERSION) print_version(out, shell->name);
    return 0;
  }
  // Must come before run, whose arithmetic relies on the rounding set here.
  use_double_precision();
  return shell->run(shell->context, options.copies, argc > 0 ? argv[0] : nullptr);
}

// Both handlers are installed before run_vant starts, and the interrupt handler gets the same
// results file name as the run.
int run_on_console(const RunPlan* plan, const char* program_name, ClockFn clock) {
  install_interrupt_handler(RESULTS_FILE_NAME);
  install_termination_handler();
  return run_vant(stdin, stdout, program_name, RESULTS_FILE_NAME, plan, clock);
}
