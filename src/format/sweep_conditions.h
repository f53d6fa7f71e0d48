// What the machine did while the sweep ran, as the header of a run of several copies or of a
// cluster records it and the results reader reads it back.
#ifndef VANT_FORMAT_SWEEP_CONDITIONS_H
#define VANT_FORMAT_SWEEP_CONDITIONS_H

#include <cstdint>

/*
** The readings of the machine between the start and the end of the first pass (the sweep), as
** seen by the process that writes the file. Each of the three figures may be unknown (its file
** could not be read, or no time passed between the readings).
*/
struct SweepConditions {
  bool steal_known;
  double steal_percent;  // the share of all processors' time taken by the hypervisor, 0 to 100
  bool load_known;
  double busy_processors;  // processors busy on average, this run's own copies included
  int32_t processors;      // the processors counted, 1 or more
  bool throttle_known;
  int64_t throttle_events;  // thermal throttling events counted by the processors, 0 or more
};

/*
** The three lines written after the copies or cluster header and before the first data line,
** in this order, each its label then its value and CR LF; a value that is unknown is written as
** CONDITION_UNKNOWN. The steal line's value is STEAL_FORMAT, the load line's LOAD_FORMAT and the
** throttling line's THROTTLE_FORMAT. A one-copy run writes none of them; a file written before
** they existed has none either.
*/
constexpr const char* STEAL_LABEL = "#Steal during sweep: ";
constexpr const char* LOAD_LABEL = "#Load during sweep: ";
constexpr const char* THROTTLE_LABEL = "#Throttling during sweep: ";
constexpr const char* STEAL_FORMAT = "%.2f%%";
constexpr const char* LOAD_FORMAT = "%.2f of %d processors busy";
constexpr const char* THROTTLE_FORMAT = "%lld events";
constexpr const char* CONDITION_UNKNOWN = "unknown";
constexpr int32_t CONDITION_LINE_COUNT = 3;

#endif
