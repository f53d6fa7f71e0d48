// How each file of several copies or of a cluster compares with a file of one copy.
#include "scaling.h"

std::vector<ScalingComparison> compare_scaling(const PlotFile* files, int32_t count) {
  int32_t baseline = -1;
  for (int32_t i = 0; i < count && baseline < 0; ++i) {
    if (kernels_text(&files[i].data).empty()) baseline = i;
  }
  std::vector<ScalingComparison> comparisons;
  for (int32_t i = 0; i < count; ++i) {
    const ResultsData& data = files[i].data;
    std::string kernels = kernels_text(&data);
    if (kernels.empty()) continue;
    const double ratio =
        baseline < 0 ? 0 : files[i].summary.peak_rate / files[baseline].summary.peak_rate;
    comparisons.push_back(
        {i, std::move(kernels), baseline, ratio, kernel_count(&data), data.cluster.present});
  }
  return comparisons;
}
