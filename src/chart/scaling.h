// How each file of several copies or of a cluster compares with a file of one copy.
#ifndef VANT_CHART_SCALING_H
#define VANT_CHART_SCALING_H

#include <cstdint>
#include <string>
#include <vector>

#include "plot_file.h"

// One file of several copies or of a cluster set against the first one-copy file given. One-copy
// files carry no topology, so that is simply the baseline; a cluster's hosts may differ from its
// machine, so a cluster's ideal is only the count of kernels that ran at once.
struct ScalingComparison {
  int32_t file;         // the file compared, counted from 0 in the order given
  std::string kernels;  // what ran at once, as kernels_text gives it
  int32_t baseline;     // the first one-copy file, counted from 0; -1 when none was given
  double peak_ratio;    // the file's peak ZELTS over the baseline's; 0 without a baseline
  int64_t ideal;        // the kernels that ran at once: the ratio of a perfect scaling
  bool counts_kernels;  // a cluster's: the ideal counts kernels, it promises no speed
};

// The comparison of every file of several copies or of a cluster among count files, in order.
std::vector<ScalingComparison> compare_scaling(const PlotFile* files, int32_t count);

#endif
