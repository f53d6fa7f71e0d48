// Reads the console of a run that reached the net figure, line by line in its fixed order.
#ifndef VANT_E2E_CONSOLE_SHAPE_H
#define VANT_E2E_CONSOLE_SHAPE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "results_shape.h"

// What the console showed from the calibration to the net figure.
struct SweepReport {
  bool memory_warning = false;
  int dots = 0;
  bool memory_limited = false;
  long limited_count = 0;
  long limited_bytes = 0;
  int retimings = 0;         // "#" marks
  std::vector<long> forced;  // counts named by the forcing messages, in order
  std::string net_zelts;     // the net figure as printed
};

/*
** Reads console from its start: the banner, the memory prompt, the probe report, at most the
** memory warning, the progress dots, the memory-limited line if any, the end of the first pass,
** the re-timing marks and forcing messages, and the net figure line. Fails at the first
** departure from that order; rest receives what follows the net figure line.
*/
::testing::AssertionResult read_sweep_report(const std::string& console, SweepReport* report,
                                             std::string* rest);

/*
** Checks a sweep that ended on a refused run against the data lines it left: one dot per stored
** count and one for the refused count, which is the next count of the sweep; the bytes are 84
** times the last stored count; every forced count carries its successor's time.
*/
::testing::AssertionResult sweep_ended_refused(const SweepReport& report,
                                               const std::vector<DataLine>& data);

#endif
