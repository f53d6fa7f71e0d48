// What the machine did between two readings of /proc/stat and the throttling counts.
#include "sweep_watch.h"

namespace {
// Subtracts two snapshots of running counters to describe the interval between them.
// begin_sweep_watch stores the first in the caller's SweepWatch and must run before
// end_sweep_watch, which compares a fresh snapshot with it.
constexpr double PERCENT = 100.0;
}  // namespace

MachineMoment read_machine_moment(const std::string& root) {
  return MachineMoment{read_processor_times(root), read_throttle_count(root)};
}

SweepConditions conditions_between(const MachineMoment& before, const MachineMoment& after) {
  SweepConditions conditions{false, 0, false, 0, 0, false, 0};
  const ProcessorTimes& a = before.times;
  const ProcessorTimes& b = after.times;
  // The tick counters are unsigned, so these order tests keep the subtractions below from wrapping
  // to huge values, and a strictly larger total keeps ticks above zero for the divisions.
  if (a.read && b.read && a.processors == b.processors && b.total > a.total && b.busy >= a.busy &&
      b.steal >= a.steal) {
    const auto ticks = static_cast<double>(b.total - a.total);
    conditions.steal_known = true;
    conditions.steal_percent = PERCENT * static_cast<double>(b.steal - a.steal) / ticks;
    conditions.load_known = true;
    conditions.processors = b.processors;
    // With 8 processors and 250 busy ticks out of 1000, this gives 8 * 0.25 = 2.
    conditions.busy_processors = b.processors * (static_cast<double>(b.busy - a.busy) / ticks);
  }
  if (before.throttle.read && after.throttle.read) {
    conditions.throttle_known = true;
    const int64_t added = after.throttle.events - before.throttle.events;
    conditions.throttle_events = added > 0 ? added : 0;
  }
  return conditions;
}

void begin_sweep_watch(void* context) {
  auto* watch = static_cast<SweepWatch*>(context);
  watch->before = read_machine_moment(watch->root);
}

SweepConditions end_sweep_watch(void* context) {
  const auto* watch = static_cast<const SweepWatch*>(context);
  return conditions_between(watch->before, read_machine_moment(watch->root));
}
