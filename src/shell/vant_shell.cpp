// vant's shell: the classic run, the copies placed on this machine, or the sweeps of a repeated
// run, on the real console; and a sweep's worker.
#include "vant_shell.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "fitness_check.h"
#include "flow.h"
#include "options.h"
#include "precision.h"
#include "sweep_plan.h"
#include "sweep_processes.h"
#include "sweep_worker.h"
#include "sweeps_levels.h"
#include "timed_run.h"
#ifdef VANT_HAVE_HWLOC
#include "copies_plan.h"
#include "topology.h"
#endif

namespace {

// What is done with the run plan once made: the run on the console, or a worker's sweep.
struct PlanUse {
  int (*use)(void* context, const RunPlan* plan, const char* program_name);
  void* context;
};

// Uses the plan of one kernel at a time.
int use_classic_plan(const PlanUse& use, const char* program_name) {
  TimedRunFn real_timed_run = timed_run;
  const RunPlan plan = classic_plan(&real_timed_run);
  return use.use(use.context, &plan, program_name);
}

/*
** Uses the plan of copies at once (COPIES_ALL: one per usable core), placed on the machine;
** one copy is the classic plan. Returns EXIT_BAD_ARGUMENT after one line on stderr when the
** copies cannot be placed (or, in a build without hwloc, cannot be placed at all).
*/
int use_copies_plan(int32_t copies, const PlanUse& use, const char* program_name) {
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
    status = use_classic_plan(use, program_name);
  } else {
    SweepWatch watch;
    const ConditionsProbe probe = watch_this_machine(&watch);
    RunPlan run_plan = copies_run_plan(&plan);
    run_plan.conditions = &probe;
    status = use.use(use.context, &run_plan, program_name);
  }
  release_copies_plan(&plan);
  return status;
#else
  static_cast<void>(copies);
  static_cast<void>(use);
  static_cast<void>(program_name);
  std::fputs(
      "vant: --copies needs hwloc, which this build lacks: install libhwloc-dev and "
      "pkg-config, then build again (make run does), or run one copy\n",
      stderr);
  return EXIT_BAD_ARGUMENT;
#endif
}

int use_plan(int32_t copies, const PlanUse& use, const char* program_name) {
  return copies == 1 ? use_classic_plan(use, program_name)
                     : use_copies_plan(copies, use, program_name);
}

// The machine as the sweeps file records it: its caches from hwloc, its memory settings.
SweepsFile machine_record() {
  SweepsFile machine{};
  machine.ranks = 1;
#ifdef VANT_HAVE_HWLOC
  char message[PLACEMENT_MESSAGE_SIZE];
  hwloc_topology_t topology;
  if (load_machine_topology(&topology, message, PLACEMENT_MESSAGE_SIZE)) {
    const TopologyDescription description = describe_topology(topology);
    hwloc_topology_destroy(topology);
    for (int32_t i = 0; i < description.cache_count; ++i) {
      const CacheLevel& cache = description.caches[i];
      char name[8];  // "L" and one digit
      std::snprintf(name, sizeof name, "L%d", cache.level);
      machine.caches.push_back({name, static_cast<int64_t>(cache.size_bytes)});
    }
    if (!machine.caches.empty()) machine.cache_source = "hwloc";
  }
#endif
  const MemorySettings settings = read_memory_settings(THIS_MACHINE);
  machine.huge_pages = settings.huge_pages;
  machine.huge_page_defrag = settings.huge_page_defrag;
  machine.randomisation = settings.randomisation;
  return machine;
}

// Runs the benchmark on the console with plan, as one sweep.
int run_plan_on_console(void*, const RunPlan* plan, const char* program_name) {
  return run_on_console(plan, program_name, seconds_since_start);
}

// Runs the repeated benchmark on the console with plan; context is its SweepsSetup.
int run_sweeps_on_console(void* context, const RunPlan* plan, const char* program_name) {
  auto* setup = static_cast<SweepsSetup*>(context);
  setup->machine.copies = plan->kernels;
  const MeasureStep sweeps{measure_sweeps, setup};
  return run_measuring_on_console(plan, program_name, seconds_since_start, &sweeps);
}

// vant's run: one sweep or many, of one copy or several.
int run_on_machine(void*, const ProgramOptions* options, const char* program_name) {
  if (options->sweeps == 1) {
    return use_plan(options->copies, PlanUse{run_plan_on_console, nullptr}, program_name);
  }
  SweepsSetup setup{options->sweeps, options->seed_given ? options->seed : fresh_seed(),
                    WorkerLauncher{start_worker_process, nullptr}, machine_record(),
                    SweepsReport{print_sweeps_levels, nullptr}};
  return use_plan(options->copies, PlanUse{run_sweeps_on_console, &setup}, program_name);
}

// Serves the sweep that context (a SweepRequest) asks for with plan.
int serve_with_plan(void* context, const RunPlan* plan, const char*) {
  SweepWatch watch;
  const ConditionsProbe probe = watch_this_machine(&watch);
  return serve_sweep(static_cast<const SweepRequest*>(context), plan, &probe, seconds_since_start,
                     STDOUT_FILENO);
}
}  // namespace

const ProgramShell VANT_SHELL{"vant",  VANT_USAGE,        true, nullptr, run_on_machine,
                              nullptr, check_this_machine};

int run_sweep_worker() {
  SweepRequest request{};
  if (!become_sweep_worker(&request)) return 1;
  use_double_precision();
  return use_plan(request.copies, PlanUse{serve_with_plan, &request}, nullptr);
}
