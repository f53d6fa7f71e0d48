// The command line of vant-plot: what to write, where, and from which files.
#ifndef VANT_PLOT_PLOT_OPTIONS_H
#define VANT_PLOT_PLOT_OPTIONS_H

#include <cstdint>
#include <string>
#include <vector>

#include "cache_sizes.h"
#include "svg_chart.h"

enum OutputKind { OUTPUT_CHART, OUTPUT_CSV, OUTPUT_JSON };

struct PlotOptions {
  bool help;
  bool version;
  OutputKind kind;
  ChartAxis axis;
  ValueScale scale;    // SCALE_AUTO unless --scale names one
  const char* output;  // nullptr: the chart's default name, or standard output for CSV and JSON
  bool cache_auto;
  bool with_personal;  // --with-personal: keep the person's answers in exports, legend and table
  CacheList caches;
  std::vector<const char*> files;  // as many as given: the legend grows to hold them
};

// Reads argv[1..argc-1]: -o/--output FILE, --x memory|time, --scale linear|log|normalised|auto,
// --cache LIST|auto, --csv, --json, --with-personal,
// -h/--help, -V/--version, "--", then the files; long options also take "--name=value". Returns
// false with a one-line *message on a usage error. Help or version, once met, ends the reading and
// nothing else is checked.
bool parse_options(int argc, char** argv, PlotOptions* options, std::string* message);

#endif
