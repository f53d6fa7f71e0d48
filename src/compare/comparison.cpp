// The comparison of two curves: rank tests per count and level, Holm's correction, verdicts.
#include "comparison.h"

#include <algorithm>
#include <cstddef>

#include "corrections.h"
#include "median_interval.h"
#include "rank_test.h"

namespace {

// The sweeps a rank test needs in each curve: one sweep has no spread to judge by.
constexpr int32_t FEWEST_TESTED_SWEEPS = 2;

// Sweep s's rates at the given indices of curve, or its data lines' rates when s is -1.
std::vector<double> rates_at(const SweepCurve& curve, int32_t s, const std::vector<int32_t>& at) {
  std::vector<double> rates;
  for (int32_t i : at) {
    rates.push_back(s < 0 ? curve.rates[i]
                          : curve.sweep_rates[static_cast<size_t>(s) * curve.counts.size() + i]);
  }
  return rates;
}

// Each sweep's median rate over the indices at of curve.
std::vector<double> sweep_medians(const SweepCurve& curve, const std::vector<int32_t>& at) {
  std::vector<double> medians;
  for (int32_t s = 0; s < curve.sweeps; ++s) {
    const std::vector<double> rates = rates_at(curve, s, at);
    medians.push_back(median_of(rates));
  }
  return medians;
}

// The change over base_at and other_at (paired indices): tested over the sweeps' medians there,
// or the ratio of the data lines' medians.
Change change_between(const SweepCurve& base, const std::vector<int32_t>& base_at,
                      const SweepCurve& other, const std::vector<int32_t>& other_at, bool tested) {
  Change change{};
  const std::vector<double> a = sweep_medians(base, base_at);
  const std::vector<double> b = sweep_medians(other, other_at);
  // A ratio needs rates above 0; a sweep that measured nothing at a count is no sample of it.
  const auto positive = [](const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return x > 0; });
  };
  if (!tested || !positive(a) || !positive(b)) {
    change.ratio.ratio =
        median_of(rates_at(other, -1, other_at)) / median_of(rates_at(base, -1, base_at));
    return change;
  }
  const int32_t m = static_cast<int32_t>(a.size()), n = static_cast<int32_t>(b.size());
  change.ratio = ratio_interval(a.data(), m, b.data(), n, INTERVAL_CONFIDENCE);
  change.tested = true;
  change.p = mann_whitney(a.data(), m, b.data(), n).p;
  return change;
}

// Holm's correction across changes, and each one's verdict; returns how many changed.
template <typename Record>
int32_t judge(std::vector<Record>* records) {
  std::vector<double> p;
  std::vector<Change*> tested;  // only these are corrected for one another
  for (Record& r : *records) {
    if (!r.change.tested) continue;
    p.push_back(r.change.p);
    tested.push_back(&r.change);
  }
  const std::vector<double> adjusted = holm_adjusted(p);
  int32_t changed = 0;
  for (size_t i = 0; i < tested.size(); ++i) {
    Change& change = *tested[i];
    change.adjusted = adjusted[i];
    change.changed = adjusted[i] <= SIGNIFICANCE;
    changed += change.changed ? 1 : 0;
  }
  return changed;
}

}  // namespace

std::vector<Level> shared_levels(const SweepCurve* curves, int32_t count, const CacheSize* caches,
                                 int32_t cache_count) {
  const SweepCurve& first = curves[0];
  std::vector<CurvePoint> points;
  for (size_t i = 0; i < first.counts.size(); ++i) {
    std::vector<double> rates;
    for (int32_t c = 0; c < count; ++c) {
      const SweepCurve& curve = curves[c];
      const auto at = std::lower_bound(curve.counts.begin(), curve.counts.end(), first.counts[i]);
      if (at == curve.counts.end() || *at != first.counts[i]) continue;
      const std::vector<int32_t> index = {static_cast<int32_t>(at - curve.counts.begin())};
      if (curve.sweeps == 0) rates.push_back(curve.rates[index[0]]);
      for (int32_t s = 0; s < curve.sweeps; ++s) rates.push_back(rates_at(curve, s, index)[0]);
    }
    points.push_back({first.bytes[i], median_of(rates)});
  }
  return find_levels(points.data(), static_cast<int32_t>(points.size()), caches, cache_count);
}

Comparison compare_curves(const SweepCurve& base, const SweepCurve& other,
                          const std::vector<Level>& levels) {
  Comparison comparison{};
  comparison.tested = base.sweeps >= FEWEST_TESTED_SWEEPS && other.sweeps >= FEWEST_TESTED_SWEEPS;
  // Both lists ascend: one pass pairs the shared counts.
  std::vector<int32_t> match(base.counts.size(), -1);
  for (size_t i = 0, j = 0; i < base.counts.size() && j < other.counts.size();) {
    if (base.counts[i] == other.counts[j]) {
      match[i] = static_cast<int32_t>(j);
      comparison.counts.push_back({static_cast<int32_t>(i), static_cast<int32_t>(j), {}});
    }
    if (base.counts[i] <= other.counts[j])
      ++i;
    else
      ++j;
  }
  for (CountChange& count : comparison.counts) {
    count.change =
        change_between(base, {count.base_index}, other, {count.other_index}, comparison.tested);
  }
  for (int32_t l = 0; l < static_cast<int32_t>(levels.size()); ++l) {
    std::vector<int32_t> base_at, other_at;
    for (int32_t i = levels[l].first; i <= levels[l].last; ++i) {
      if (match[i] < 0) continue;
      base_at.push_back(i);
      other_at.push_back(match[i]);
    }
    if (base_at.empty()) continue;
    comparison.levels.push_back(
        {l, change_between(base, base_at, other, other_at, comparison.tested)});
  }
  comparison.counts_changed = judge(&comparison.counts);
  comparison.levels_changed = judge(&comparison.levels);
  return comparison;
}
