// Shared helpers of the vant-plot tests: running the tool in-process.
#ifndef VANT_PLOT_TEST_SUPPORT_H
#define VANT_PLOT_TEST_SUPPORT_H

#include <string>
#include <vector>

#include "cache_sizes.h"
#include "chart_test_support.h"  // fixtures and the chart as a renderer draws it
#include "support.h"             // files, folders and captured output

// What one in-process run of vant-plot printed and returned.
struct PlotRun {
  int status;
  std::string out;
  std::string err;
};

// Runs vant-plot with args (without the program name), the given cache probe standing in for
// this machine's.
PlotRun run_vant_plot(const std::vector<std::string>& args, CacheProbeFn probe = nullptr);

#endif
