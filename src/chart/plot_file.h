// One input file of the plot: its path, its parsed lines, the label it is shown by, its figures.
#ifndef VANT_CHART_PLOT_FILE_H
#define VANT_CHART_PLOT_FILE_H

#include <cstdint>
#include <string>

#include "results_parse.h"

// The figures of the summary table for one file.
struct FileSummary {
  double peak_rate;     // the highest ZELTS of any point
  int64_t peak_memory;  // the smallest memory at which it occurs
  double last_rate;     // ZELTS at the largest memory
  int64_t largest_memory;
  double net_zelts;  // from the trailer, else recomputed from the data lines
  bool net_recomputed;
};

struct PlotFile {
  const char* path;
  ResultsData data;
  std::string label;
  FileSummary summary;
};

// What ran at once, as labels show it: "P copies" for a file of several copies, "R ranks x P
// copies" for a cluster's (singular for 1: a cluster is named even at one rank of one copy),
// empty for a file of one copy.
std::string kernels_text(const ResultsData* data);

// Empties the trailer's answers of PERSONAL_KEYS in data, for output made to be shared.
void withhold_personal_answers(ResultsData* data);

// Fills label ("name (model)" from the trailer, either alone if the other is empty, else the
// path; then " [" kernels_text "]" unless that is empty) and summary from file->path and
// file->data, which holds at least one point.
void describe_plot_file(PlotFile* file);

#endif
