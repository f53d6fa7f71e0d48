// How each file of several copies or of a cluster compares with a one-copy file of its machine.
#ifndef VANT_CHART_SCALING_H
#define VANT_CHART_SCALING_H

#include <cstdint>
#include <string>
#include <vector>

#include "plot_file.h"

// Whether files that name no machine (no model and no processor in a trailer) count as one
// machine: a person who ran them gives vant-plot files together, while anyone may send an
// archive runs.
enum UnnamedMachines { UNNAMED_APART, UNNAMED_ALIKE };

// One file of several copies or of a cluster set against the first one-copy file of the same
// machine: the same model and the same processor text in their trailers (as an archive groups a
// machine's runs), or two files naming none under UNNAMED_ALIKE. One-copy files carry no
// topology, so that is all that tells machines apart; a peak over another machine's says nothing
// of scaling. A cluster's hosts may differ from its machine, so a cluster's ideal is only the
// count of kernels that ran at once.
struct ScalingComparison {
  int32_t file;         // the file compared, counted from 0 in the order given
  std::string kernels;  // what ran at once, as kernels_text gives it
  int32_t baseline;     // the one-copy file compared with, counted from 0; -1 when none
  double peak_ratio;    // the file's peak ZELTS over the baseline's; only with a baseline
  int64_t ideal;        // the kernels that ran at once: the ratio of a perfect scaling
  bool counts_kernels;  // a cluster's: the ideal counts kernels, it promises no speed
};

// The comparison of every file of several copies or of a cluster among count files, in order.
// A one-copy file whose peak is not above 0 is no baseline.
std::vector<ScalingComparison> compare_scaling(const PlotFile* files, int32_t count,
                                               UnnamedMachines unnamed);

#endif
