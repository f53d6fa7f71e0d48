// A results file read for comparison, with the sweeps file beside it: an ascending curve.
#include "compare_file.h"

#include "results_load.h"

// Builds the curve that a comparison works on from a loaded results file. The data lines are
// walked backwards, since they stand in falling counts and the curve rises. When matching sweeps
// lie beside the file, that same curve is extended with their count and settled rates.
SweepCurve one_sweep_curve(const ResultsData& data) {
  SweepCurve curve{};
  for (auto point = data.points.rbegin(); point != data.points.rend(); ++point) {
    curve.counts.push_back(point->subintervals);
    curve.bytes.push_back(point->memory);
    curve.rates.push_back(point->rate);
  }
  return curve;
}

SweepCurve sweeps_curve(const ResultsData& data, const SweepsFile& sweeps) {
  SweepCurve curve = one_sweep_curve(data);
  curve.sweeps = static_cast<int32_t>(sweeps.sweeps.size());
  for (const SweepsSweep& sweep : sweeps.sweeps) {
    // The rates of all sweeps go into one flat list, one sweep after another.
    curve.sweep_rates.insert(curve.sweep_rates.end(), sweep.settled_zelts.begin(),
                             sweep.settled_zelts.end());
  }
  return curve;
}

bool load_compare_file(const char* path, CompareFile* compare, std::string* message) {
  std::string bytes;
  compare->file.path = path;
  if (!load_results_file(path, &bytes, &compare->file.data, message)) return false;
  describe_plot_file(&compare->file);
  // Set before the sweeps are looked for, so a file without them returns with its curve complete.
  compare->curve = one_sweep_curve(compare->file.data);
  if (!load_sweeps_beside(path, compare->file.data, &compare->swept, message)) return false;
  if (!compare->swept.has_sweeps) return true;
  compare->curve = sweeps_curve(compare->file.data, compare->swept.sweeps);
  compare->caches = sweeps_caches(compare->swept.sweeps);
  return true;
}
