// One run of vant-plot: read the files, then write the chart and summary, or CSV or JSON.
#ifndef VANT_PLOT_PLOT_RUN_H
#define VANT_PLOT_PLOT_RUN_H

#include <cstddef>
#include <cstdio>

#include "cache_sizes.h"

// A results file of the most data lines and the longest answers is under 100 KiB at the usual
// field widths; a larger file is refused before it is read whole, so a huge file never fills
// the memory.
constexpr size_t LARGEST_FILE = 1 << 20;
constexpr const char* DEFAULT_CHART_NAME = "vant-chart.svg";

enum PlotStatus { PLOT_OK = 0, PLOT_WRITE_FAILED = 1, PLOT_BAD_INPUT = 2 };

// Runs vant-plot on argv: help and version text and the summary table go to out, every error to
// err ("FILE:LINE: what is wrong" for a file that cannot be read or parsed; line 0 for the file
// as a whole). probe supplies the machine's caches for --cache auto. Returns the exit status:
// 0, 1 when the output could not be written, 2 for a usage error or a bad input file. An output
// file is either written whole or left as it was.
int run_plot(int argc, char** argv, FILE* out, FILE* err, CacheProbeFn probe);

#endif
