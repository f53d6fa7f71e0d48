// The plan of a P-copy run: topology, placement, the copies' timed run, its console and header.
#include "copies_plan.h"

#include <cstdio>
#include <utility>

#include "shared_placement.h"
#include "topology.h"

namespace {
// "s" after a count other than 1.
const char* plural(int32_t count) {
  // Zero takes the plural as well: "0 cores".
  return count == 1 ? "" : "s";
}
}  // namespace

// Ownership of topology passes to plan before placement can be refused, so release_copies_plan has
// something to destroy on either path.
int32_t prepare_copies_plan(CopiesPlan* plan, hwloc_topology_t topology, int32_t copies,
                            ClockFn clock, FILE* warnings, char* message, int32_t size) {
  plan->topology = topology;
  ProcessPlacement process = place_process_copies(topology, copies, nullptr);
  // The later lines use this resolved count, since copies itself may be COPIES_ALL.
  const int32_t wanted = process.copies;
  plan->placement = std::move(process.placement);
  const Placement& placement = plan->placement;
  if (placement.status != PLACEMENT_OK) {
    std::snprintf(message, static_cast<size_t>(size), "%s", placement.message);
    return 0;
  }
  // The run is handed the address of the placement inside plan, so this must follow the move
  // above, and plan has to stay where it is from then on.
  set_up_placed_run(&plan->run, wanted, clock, topology, &plan->placement, warnings,
                    "vant: warning: ");

  const int32_t packages = placement.packages_used;
  const int32_t numa = placement.numa_nodes_used;
  // Equal counts mean one copy per core: 4 copies on 4 cores print "one per core", 8 on 4 cores
  // "one per hardware thread".
  std::snprintf(plan->console_line, sizeof plan->console_line,
                "Copies: %d at once, one per %s, on %d core%s (%d hardware thread%s, %d package%s, "
                "%d NUMA node%s)\n",
                wanted, placement.cores_used == wanted ? "core" : "hardware thread",
                placement.cores_used, plural(placement.cores_used), placement.threads_used,
                plural(placement.threads_used), packages, plural(packages), numa, plural(numa));

  plan->header =
      CopiesDescription{wanted, placement.cores_used, placement.threads_used, packages, numa, {}};
  // Fills the topology text that the initializer above left empty.
  topology_text(describe_topology(topology), plan->header.topology, TOPOLOGY_VALUE_LIMIT);
  return wanted;
}

RunPlan copies_run_plan(CopiesPlan* plan) {
  // The console line and header are borrowed from plan. The two nulls make run_vant skip the
  // cluster header and the conditions.
  return RunPlan{TimedRun{placed_timed_run, &plan->run},
                 plan->run.setup.copies,
                 plan->console_line,
                 &plan->header,
                 nullptr,
                 nullptr};
}

void release_copies_plan(CopiesPlan* plan) {
  hwloc_topology_destroy(plan->topology);
}
