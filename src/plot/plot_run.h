// One run of vant-plot: read the files, then write the chart and summary, or CSV or JSON.
#ifndef VANT_PLOT_PLOT_RUN_H
#define VANT_PLOT_PLOT_RUN_H

#include <cstdio>

#include "cache_sizes.h"

constexpr const char* DEFAULT_CHART_NAME = "vant-chart.svg";

enum PlotStatus { PLOT_OK = 0, PLOT_WRITE_FAILED = 1, PLOT_BAD_INPUT = 2 };

// Runs vant-plot on argv: help and version text and the summary table go to out, every error to
// err (one line per bad file, as load_results_file words it). probe supplies the machine's
// caches for --cache auto. Returns the exit status: 0, 1 when the output could not be written,
// 2 for a usage error or a bad input file. An output file is either written whole or left as it
// was.
int run_plot(int argc, char** argv, FILE* out, FILE* err, CacheProbeFn probe);

#endif
