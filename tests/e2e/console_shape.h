// Reads the console of a run that reached the net figure, line by line in its fixed order.
#ifndef VANT_E2E_CONSOLE_SHAPE_H
#define VANT_E2E_CONSOLE_SHAPE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"
#include "results_shape.h"

// What the console showed from the calibration to the net figure.
struct SweepReport {
  bool memory_warning = false;
  int dots = 0;
  bool memory_limited = false;
  long limited_count = 0;
  long limited_bytes = 0;
  bool stopped = false;  // the user stopped the sweep
  long stopped_count = 0;
  int retimings = 0;              // "#" marks
  std::vector<long> retimed;      // counts named by the re-timing lines of many kernels at once
  std::vector<long> forced;       // counts named by the forcing messages, in order
  bool retiming_stopped = false;  // the user stopped the second pass
  long retiming_stopped_count = 0;
  size_t forced_before_stop = 0;  // of forced: those that had all their re-timings
  std::string net_zelts;          // the net figure as printed
};

/*
** Checks that run ended by itself with exit_status and wrote nothing to standard error, then
** reads its console from the start: the banner, the memory prompt, the probe report, at most
** the memory warning, the progress dots, the memory-limited or stopped line if any, the end of
** the first
** pass, the re-timing marks (for many kernels at once, on a line per count that names it and
** gives the tries left after every tenth), forcing messages and the line of a stopped
** re-timing, and the net
** figure line. Fails at the first
** departure from that order; after_net receives what follows the net figure line.
*/
::testing::AssertionResult ran_to_net_figure(const RunOutcome& run, int exit_status,
                                             SweepReport* report, std::string* after_net);

/*
** Reads the results file's bytes (read_results), checks its data lines (data_lines_consistent)
** and checks them against a sweep that ended on a refused run or on the user's stop: one dot
** per stored count and one for the count that ended it, which is the next count of the sweep;
** for a refused run, the bytes are 84 times the last stored count; every forced count carries
** its successor's time.
*/
::testing::AssertionResult results_of_cut_sweep(const std::string& bytes, const SweepReport& report,
                                                ResultsContent* results);

#endif
