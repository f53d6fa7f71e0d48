// What the machine did between two readings: stolen time, busy processors and throttling.
#ifndef VANT_FITNESS_SWEEP_WATCH_H
#define VANT_FITNESS_SWEEP_WATCH_H

#include <string>

#include "machine_readings.h"
#include "sweep_conditions.h"

// The readings of a machine at one moment that SweepConditions compares.
struct MachineMoment {
  ProcessorTimes times;
  ThrottleCount throttle;
};

// Reads /proc/stat and the throttling counts under root.
MachineMoment read_machine_moment(const std::string& root);

/*
** What happened between before and after: the steal share of all the ticks that passed, the
** processors busy on average (busy ticks over all ticks, times the processors), and the
** throttling events added. Steal and load are unknown when either reading failed, the
** processors changed or no tick passed; throttling when either had no count. A count that went
** down (a processor taken offline) reads as no events rather than a negative number.
*/
SweepConditions conditions_between(const MachineMoment& before, const MachineMoment& after);

// A watch over the sweep of one run, on the machine under root; before is filled by begin.
struct SweepWatch {
  std::string root;
  MachineMoment before;
};

// Reads the moment before the sweep; context is a SweepWatch.
void begin_sweep_watch(void* context);

// Reads the moment after the sweep and returns what happened since begin_sweep_watch.
SweepConditions end_sweep_watch(void* context);

#endif
