// The plan of a P-copy run: topology, placement, the copies' timed run, its console and header.
#include "copies_plan.h"

#include <cstdio>

#include "results_format.h"
#include "topology.h"

namespace {
// "s" after a count other than 1.
const char* plural(int32_t count) {
  return count == 1 ? "" : "s";
}

// Times the plan's copies; reports the first binding the system refused, once per program.
double run_copies(void* context, const int32_t* reps, double* gap, const double* grid_width,
                  const double* grid_height, const double* max_whole, const int32_t* n,
                  RunStatus* status) {
  auto* plan = static_cast<CopiesPlan*>(context);
  CopiesOutcome outcome{};
  const double time = copies_timed_run(&plan->setup, reps, gap, grid_width, grid_height, max_whole,
                                       n, status, &outcome);
  if (outcome.bind_refusals > 0 && !plan->warned) {
    char text[COPIES_LINE_SIZE];
    bind_refusal_text(plan->placement, outcome.first_refused_copy, outcome.first_refusal_error,
                      text, COPIES_LINE_SIZE);
    std::fprintf(plan->warnings, "vant: warning: %s\n", text);
    plan->warned = true;
  }
  return time;
}
}  // namespace

int32_t prepare_copies_plan(CopiesPlan* plan, hwloc_topology_t topology,
                            hwloc_const_cpuset_t usable, int32_t copies, ClockFn clock,
                            FILE* warnings, char* message, int32_t size) {
  plan->topology = topology;
  const hwloc_const_cpuset_t threads =
      usable != nullptr ? usable : hwloc_topology_get_allowed_cpuset(topology);
  const int32_t wanted = copies > 0 ? copies : usable_cores(topology, threads);
  plan->placement = plan_placement(topology, wanted, threads);
  const Placement& placement = plan->placement;
  if (placement.status != PLACEMENT_OK) {
    std::snprintf(message, static_cast<size_t>(size), "%s", placement.message);
    return 0;
  }
  plan->binding = PlacementBinding{topology, &plan->placement};
  plan->setup = CopiesSetup{wanted, clock, bind_to_placement, &plan->binding, nullptr};
  plan->warnings = warnings;
  plan->warned = false;

  const int32_t packages = placement.packages_used;
  const int32_t numa = placement.numa_nodes_used;
  std::snprintf(plan->console_line, sizeof plan->console_line,
                "Copies: %d at once, one per %s, on %d core%s (%d hardware thread%s, %d package%s, "
                "%d NUMA node%s)\n",
                wanted, placement.cores_used == wanted ? "core" : "hardware thread",
                placement.cores_used, plural(placement.cores_used), placement.threads_used,
                plural(placement.threads_used), packages, plural(packages), numa, plural(numa));

  char placed[COPIES_LINE_SIZE];
  std::snprintf(placed, sizeof placed, PLACEMENT_FORMAT, placement.cores_used,
                placement.threads_used, packages, numa);
  char machine[TOPOLOGY_TEXT_SIZE];
  topology_text(describe_topology(topology), machine, TOPOLOGY_TEXT_SIZE);
  std::snprintf(plan->results_header, sizeof plan->results_header, "%s%d\r\n%s%s\r\n%s%s\r\n",
                COPIES_LABEL, wanted, PLACEMENT_LABEL, placed, TOPOLOGY_LABEL, machine);
  return wanted;
}

RunPlan copies_run_plan(CopiesPlan* plan) {
  return RunPlan{TimedRun{run_copies, plan}, plan->setup.copies, plan->console_line,
                 plan->results_header};
}

void release_copies_plan(CopiesPlan* plan) {
  hwloc_topology_destroy(plan->topology);
}
