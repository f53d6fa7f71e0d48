// The entry point: reads the options, then wires the real console, clock, timed run and Ctrl-C.
#include <cstdint>
#include <cstdio>

#include "flow.h"
#include "interrupt.h"
#include "options.h"
#include "precision.h"
#include "results_file.h"
#include "standard_streams.h"
#include "timed_run.h"
#ifdef VANT_HAVE_HWLOC
#include "copies_plan.h"
#endif

namespace {
// Runs the benchmark as plan says on the real console, clock and results file, Ctrl-C and the
// signals that end it from outside armed.
int run_with_plan(const RunPlan* plan, const char* program_name) {
  install_interrupt_handler(RESULTS_FILE_NAME);
  install_termination_handler();
  return run_vant(stdin, stdout, program_name, RESULTS_FILE_NAME, plan, seconds_now);
}

// Runs the benchmark one kernel at a time.
int run_classic(const char* program_name) {
  TimedRunFn real_timed_run = timed_run;
  const RunPlan plan = classic_plan(&real_timed_run);
  return run_with_plan(&plan, program_name);
}

/*
** Runs the benchmark with copies at once (COPIES_ALL: one per usable core), placed on the
** machine; one copy is the classic run. Returns EXIT_BAD_ARGUMENT after one line on stderr when
** the copies cannot be placed (or, in a build without hwloc, cannot be placed at all).
*/
int run_copies(int32_t copies, const char* program_name) {
#ifdef VANT_HAVE_HWLOC
  char message[PLACEMENT_MESSAGE_SIZE];
  hwloc_topology_t topology;
  if (!load_machine_topology(&topology, message, PLACEMENT_MESSAGE_SIZE)) {
    std::fprintf(stderr, "vant: %s\n", message);
    return EXIT_BAD_ARGUMENT;
  }
  const hwloc_bitmap_t usable = usable_cpuset(topology);  // null: every allowed thread
  CopiesPlan plan{};
  const int32_t placed = prepare_copies_plan(&plan, topology, usable, copies, seconds_now, stderr,
                                             message, PLACEMENT_MESSAGE_SIZE);
  hwloc_bitmap_free(usable);
  int status = EXIT_BAD_ARGUMENT;
  if (placed == 0) {
    std::fprintf(stderr, "vant: %s\n", message);
  } else if (placed == 1) {
    status = run_classic(program_name);
  } else {
    const RunPlan run_plan = copies_run_plan(&plan);
    status = run_with_plan(&run_plan, program_name);
  }
  release_copies_plan(&plan);
  return status;
#else
  static_cast<void>(copies);
  static_cast<void>(program_name);
  std::fputs(
      "vant: --copies needs hwloc, which this build lacks: install libhwloc-dev and "
      "pkg-config, then build again (make run does), or run one copy\n",
      stderr);
  return EXIT_BAD_ARGUMENT;
#endif
}
}  // namespace

int main(int argc, char** argv) {
  if (!open_standard_streams()) return 1;  // the results file could take the console's place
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
    case ACTION_BAD_COPIES:
      print_bad_copies(stderr, options.bad_argument);
      return EXIT_BAD_ARGUMENT;
    case ACTION_RUN:
      break;
  }
  use_double_precision();
  const char* program_name = argc > 0 ? argv[0] : nullptr;
  return options.copies == 1 ? run_classic(program_name) : run_copies(options.copies, program_name);
}
