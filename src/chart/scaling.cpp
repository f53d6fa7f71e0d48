// How each file of several copies or of a cluster compares with a one-copy file of its machine.
#include "scaling.h"

#include "trailer_value.h"

namespace {
// Whether trailer names a machine: it is there and gives a model or a processor.
bool names_machine(const Trailer& trailer) {
  return trailer.present && !(trailer_value(&trailer, "model").empty() &&
                              trailer_value(&trailer, "processor").empty());
}

// Whether a and b are files of one machine, as compare_scaling tells machines apart.
bool same_machine(const PlotFile& a, const PlotFile& b, UnnamedMachines unnamed) {
  const Trailer& ta = a.data.trailer;
  const Trailer& tb = b.data.trailer;
  if (!names_machine(ta) || !names_machine(tb)) {
    return !names_machine(ta) && !names_machine(tb) && unnamed == UNNAMED_ALIKE;
  }
  return trailer_value(&ta, "model") == trailer_value(&tb, "model") &&
         trailer_value(&ta, "processor") == trailer_value(&tb, "processor");
}

// The first one-copy file of file's machine whose peak is above 0; -1 when none.
int32_t baseline_of(const PlotFile* files, int32_t count, int32_t file, UnnamedMachines unnamed) {
  for (int32_t i = 0; i < count; ++i) {
    if (kernels_text(&files[i].data).empty() && files[i].summary.peak_rate > 0 &&
        same_machine(files[i], files[file], unnamed)) {
      return i;
    }
  }
  return -1;
}
}  // namespace

std::vector<ScalingComparison> compare_scaling(const PlotFile* files, int32_t count,
                                               UnnamedMachines unnamed) {
  std::vector<ScalingComparison> comparisons;
  for (int32_t i = 0; i < count; ++i) {
    const ResultsData& data = files[i].data;
    std::string kernels = kernels_text(&data);
    if (kernels.empty()) continue;
    const int32_t baseline = baseline_of(files, count, i, unnamed);
    const double ratio =
        baseline < 0 ? 0 : files[i].summary.peak_rate / files[baseline].summary.peak_rate;
    comparisons.push_back(
        {i, std::move(kernels), baseline, ratio, kernel_count(&data), data.cluster.present});
  }
  return comparisons;
}
