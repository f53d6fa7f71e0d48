// Two curves of sweeps compared count by count and level by level: ratios, tests, verdicts.
#ifndef VANT_COMPARE_COMPARISON_H
#define VANT_COMPARE_COMPARISON_H

#include <cstdint>
#include <vector>

#include "levels.h"
#include "ratio_interval.h"

// A difference is called real where Holm's adjusted p-value is at most this: the chance that any
// of a comparison's counts (or levels) is called changed when none is stays at 5 %.
constexpr double SIGNIFICANCE = 0.05;

// One file's curve as the comparison reads it.
struct SweepCurve {
  std::vector<double> counts;  // ascending subinterval counts
  std::vector<int64_t> bytes;  // the file's memory figure at each
  std::vector<double> rates;   // the file's rate at each: its data line, the median over sweeps
  int32_t sweeps;              // the sweeps with rates of their own; 0 for a one-sweep file
  std::vector<double> sweep_rates;  // sweeps x counts, sweep by sweep
};

// How one count or one level of the other curve differs from the base.
struct Change {
  RatioInterval ratio;  // other over base; with an interval only where it was tested
  bool tested;          // both curves have sweeps: p and adjusted hold
  double p;             // the two-sided rank test of their sweeps' rates
  double adjusted;      // p after Holm's correction across the comparison's counts (or levels)
  bool changed;         // tested and adjusted at most SIGNIFICANCE
};

struct CountChange {
  int32_t base_index;  // the count in the base curve
  int32_t other_index;
  Change change;
};

struct LevelChange {
  int32_t level;  // in the levels compared
  Change change;
};

struct Comparison {
  bool tested;                      // both curves have at least 2 sweeps
  std::vector<CountChange> counts;  // the counts both curves have, ascending
  std::vector<LevelChange> levels;  // each level with at least one such count
  int32_t counts_changed;
  int32_t levels_changed;
};

/*
** The levels of curves[0..count-1] (count at least 1), on the first curve's counts: each count's
** rate is the median of every curve's sweeps' rates there (a one-sweep curve's data line), so no
** one file's noise places the edges in its favour, and the levels stay the same when the sweeps
** are shuffled among the files, as the rank tests assume. caches as find_levels takes them.
*/
std::vector<Level> shared_levels(const SweepCurve* curves, int32_t count, const CacheSize* caches,
                                 int32_t cache_count);

/*
** Compares other with base at each count both have and at each of levels (shared_levels', on
** base's counts). With at least 2 sweeps in each, a count's ratio and interval are
** ratio_interval's over the sweeps' rates there, its p the rank test's; a level's the same over
** each sweep's median rate at the level's shared counts. The tested p-values are corrected by
** Holm across the counts, and apart across the levels. Without sweeps, or where a sweep's rate
** is not above 0, the ratio is of the files' rates (at a level, of their medians over its shared
** counts) and nothing is tested there.
*/
Comparison compare_curves(const SweepCurve& base, const SweepCurve& other,
                          const std::vector<Level>& levels);

#endif
