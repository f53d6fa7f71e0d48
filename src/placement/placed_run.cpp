// A P-copy run on its placement: the setup that binds each copy, and the one warning.
#include "placed_run.h"

#include <cstdio>

namespace {
constexpr int32_t WARNING_TEXT_SIZE = 200;  // a copy, a hardware thread and the system's reason
}

void set_up_placed_run(PlacedRun* run, int32_t copies, ClockFn clock, hwloc_topology_t topology,
                       const Placement* placement, FILE* warnings, const char* warning_prefix) {
  run->binding = PlacementBinding{topology, placement};
  // The join steps are not listed and keep their null defaults, so this run waits for no other
  // process.
  run->setup = CopiesSetup{copies, clock, nullptr, nullptr, nullptr};
  if (placement != nullptr) {
    run->setup.bind = bind_to_placement;
    // This points into run itself, so a copied or moved run would still bind through the old
    // object.
    run->setup.bind_context = &run->binding;
  }
  run->warnings = warnings;
  run->warning_prefix = warning_prefix;
  run->warned = false;
}

double placed_timed_run(void* context, const int32_t* reps, double* gap, const double* grid_width,
                        const double* grid_height, const double* max_whole, const int32_t* n,
                        RunStatus* status) {
  auto* run = static_cast<PlacedRun*>(context);
  CopiesOutcome outcome{};
  const double time = copies_timed_run(&run->setup, reps, gap, grid_width, grid_height, max_whole,
                                       n, status, &outcome);
  // A refusal can only come from bind, which is set only with a plan, so the placement
  // dereferenced below is not null. The flag outlives the call: if copies 2 and 5 are refused on
  // each repeat, one line is printed, naming copy 2.
  if (outcome.bind_refusals > 0 && !run->warned) {
    char text[WARNING_TEXT_SIZE];
    bind_refusal_text(*run->binding.placement, outcome.first_refused_copy,
                      outcome.first_refusal_error, text, WARNING_TEXT_SIZE);
    std::fprintf(run->warnings, "%s%s\n", run->warning_prefix.c_str(), text);
    run->warned = true;
  }
  return time;
}
