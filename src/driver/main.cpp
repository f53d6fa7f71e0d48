// The entry point: reads the options, then wires the real console, clock, timed run and Ctrl-C.
#include <cstdio>

#include "flow.h"
#include "interrupt.h"
#include "options.h"
#include "precision.h"
#include "results_file.h"
#include "timed_run.h"

int main(int argc, char** argv) {
  const ProgramOptions options = parse_program_options(argc, argv);
  switch (options.action) {
    case ACTION_HELP:
      print_usage(stdout);
      return 0;
    case ACTION_VERSION:
      print_version(stdout);
      return 0;
    case ACTION_BAD_ARGUMENT:
      print_bad_argument(stderr, options.bad_argument);
      return EXIT_BAD_ARGUMENT;
    case ACTION_RUN:
      break;
  }
  use_double_precision();
  install_interrupt_handler(RESULTS_FILE_NAME);
  const char* program_name = argc > 0 ? argv[0] : nullptr;
  TimedRunFn real_timed_run = timed_run;
  const RunPlan plan = classic_plan(&real_timed_run);
  return run_vant(stdin, stdout, program_name, RESULTS_FILE_NAME, &plan, seconds_now);
}
