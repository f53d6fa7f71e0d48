// A P-copy run on its placement: each copy bound as planned, a refused binding reported once.
#ifndef VANT_PLACEMENT_PLACED_RUN_H
#define VANT_PLACEMENT_PLACED_RUN_H

#include <hwloc.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "clock.h"
#include "copies_run.h"
#include "placement.h"
#include "run_status.h"

// A P-copy run as it is made again and again. It points into itself: set up in place, never copied.
struct PlacedRun {
  PlacementBinding binding;    // the copies' plan and the topology to bind through
  CopiesSetup setup;           // binds through binding where there is a plan
  FILE* warnings;              // where the first refused binding is reported
  std::string warning_prefix;  // what comes before its text on the line
  bool warned;                 // it has been
};

/*
** Sets run up for copies copies reading clock. Given placement (copies on topology; both must
** outlive the run), each copy binds its thread to its planned hardware thread, and the first
** binding the system refuses in the run's life is reported once on warnings: warning_prefix,
** bind_refusal_text's line and a newline. Without one (null) the copies run where the system
** puts them.
*/
void set_up_placed_run(PlacedRun* run, int32_t copies, ClockFn clock, hwloc_topology_t topology,
                       const Placement* placement, FILE* warnings, const char* warning_prefix);

/*
** copies_timed_run of the run that context (a PlacedRun) sets up, under timed_run's contract and
** in the shape of TimedRun; a copy whose binding is refused runs unbound.
*/
double placed_timed_run(void* context, const int32_t* reps, double* gap, const double* grid_width,
                        const double* grid_height, const double* max_whole, const int32_t* n,
                        RunStatus* status);

#endif
