// The plan of a P-copy run: the machine's topology, where the copies go, how they are timed.
#ifndef VANT_COPIES_PLAN_H
#define VANT_COPIES_PLAN_H

#include <hwloc.h>

#include <cstdint>
#include <cstdio>

#include "clock.h"
#include "copies_run.h"
#include "flow.h"
#include "placement.h"

constexpr int32_t COPIES_LINE_SIZE = 200;
constexpr int32_t COPIES_HEADER_SIZE = 800;

// Everything a P-copy run keeps while it runs; filled by prepare_copies_plan.
struct CopiesPlan {
  hwloc_topology_t topology;  // owned: released by release_copies_plan
  Placement placement;
  PlacementBinding binding;
  CopiesSetup setup;
  FILE* warnings;  // where the first refused binding is reported
  bool warned;     // it has been
  char console_line[COPIES_LINE_SIZE];
  char results_header[COPIES_HEADER_SIZE];
};

/*
** Takes over topology and places copies on the hardware threads this process may use (usable;
** null: all allowed ones); COPIES_ALL asks for one per usable core. Fills the console line, the
** results header and a setup that binds each copy's thread and reads clock. Returns the number
** of copies placed, or 0 after writing the placement's one-line refusal into message. The plan
** is released by release_copies_plan in both cases.
*/
int32_t prepare_copies_plan(CopiesPlan* plan, hwloc_topology_t topology,
                            hwloc_const_cpuset_t usable, int32_t copies, ClockFn clock,
                            FILE* warnings, char* message, int32_t size);

// The run plan timing plan's copies; plan must outlive it.
RunPlan copies_run_plan(CopiesPlan* plan);

// Frees the topology.
void release_copies_plan(CopiesPlan* plan);

#endif
