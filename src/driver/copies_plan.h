// The plan of a P-copy run: the machine's topology, where the copies go, how they are timed.
#ifndef VANT_COPIES_PLAN_H
#define VANT_COPIES_PLAN_H

#include <hwloc.h>

#include <cstdint>
#include <cstdio>

#include "clock.h"
#include "flow.h"
#include "placed_run.h"
#include "placement.h"
#include "results_header.h"

constexpr int32_t COPIES_LINE_SIZE = 200;

// Everything a P-copy run keeps while it runs; filled by prepare_copies_plan.
struct CopiesPlan {
  hwloc_topology_t topology;  // owned: released by release_copies_plan
  Placement placement;
  PlacedRun run;  // set up in place: the plan is never copied
  char console_line[COPIES_LINE_SIZE];
  CopiesDescription header;
};

/*
** Takes over topology and places copies as place_process_copies does for a process alone
** (COPIES_ALL: one per usable core). Fills the console line, the results header and a run that
** binds each copy's thread, reads clock and reports the first refused binding on warnings.
** Returns the number of copies placed, or 0 after writing the placement's one-line refusal into
** message. The plan is released by release_copies_plan in both cases.
*/
int32_t prepare_copies_plan(CopiesPlan* plan, hwloc_topology_t topology, int32_t copies,
                            ClockFn clock, FILE* warnings, char* message, int32_t size);

// The run plan timing plan's copies; plan must outlive it.
RunPlan copies_run_plan(CopiesPlan* plan);

// Frees the topology.
void release_copies_plan(CopiesPlan* plan);

#endif
