// vant's shell: the classic run, or the copies placed on this machine, on the real console.
#include "vant_shell.h"

#include <cstdint>
#include <cstdio>

#include "flow.h"
#include "options.h"
#include "timed_run.h"
#ifdef VANT_HAVE_HWLOC
#include "copies_plan.h"
#include "topology.h"
#endif

namespace {
// Runs the benchmark one kernel at a time.
int run_classic(const char* program_name) {
  TimedRunFn real_timed_run = timed_run;
  const RunPlan plan = classic_plan(&real_timed_run);
  return run_on_console(&plan, program_name, seconds_since_start);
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
  CopiesPlan plan{};
  const int32_t placed = prepare_copies_plan(&plan, topology, copies, seconds_since_start, stderr,
                                             message, PLACEMENT_MESSAGE_SIZE);
  int status = EXIT_BAD_ARGUMENT;
  if (placed == 0) {
    std::fprintf(stderr, "vant: %s\n", message);
  } else if (placed == 1) {
    status = run_classic(program_name);
  } else {
    SweepWatch watch;
    const ConditionsProbe probe = watch_this_machine(&watch);
    RunPlan run_plan = copies_run_plan(&plan);
    run_plan.conditions = &probe;
    status = run_on_console(&run_plan, program_name, seconds_since_start);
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

// vant's run: the classic one for one copy, else the copies placed.
int run_on_machine(void*, int32_t copies, const char* program_name) {
  return copies == 1 ? run_classic(program_name) : run_copies(copies, program_name);
}
}  // namespace

const ProgramShell VANT_SHELL{"vant",  VANT_USAGE,        true, nullptr, run_on_machine,
                              nullptr, check_this_machine};
