// A results file read for comparison: its data lines turned into an ascending curve.
#include "compare_file.h"

#include "results_load.h"

SweepCurve one_sweep_curve(const ResultsData& data) {
  SweepCurve curve{};
  for (auto point = data.points.rbegin(); point != data.points.rend(); ++point) {
    curve.counts.push_back(point->subintervals);
    curve.bytes.push_back(point->memory);
    curve.rates.push_back(point->rate);
  }
  return curve;
}

bool load_compare_file(const char* path, CompareFile* compare, std::string* message) {
  std::string bytes;
  compare->file.path = path;
  if (!load_results_file(path, &bytes, &compare->file.data, message)) return false;
  describe_plot_file(&compare->file);
  compare->curve = one_sweep_curve(compare->file.data);
  return true;
}
