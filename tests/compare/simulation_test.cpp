// Seeded simulations of repeated runs: how often the comparison calls noise a change, and how
// often it finds a real one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "comparison.h"
#include "levels.h"

namespace {

constexpr int32_t COMPARISONS = 1000;
constexpr int32_t SWEEPS = 10;
constexpr int32_t COUNTS = 40;
// The noise of one count in one sweep, and of a whole sweep (a frequency step, a neighbour):
// the busiest real runs measured moved neighbouring counts by up to 3 %.
constexpr double COUNT_NOISE = 0.02;
constexpr double SWEEP_NOISE = 0.01;

const CacheSize CACHES[] = {{48000}, {1000000}, {32000000}};

// The machine's true rate at a reported size: four levels, each step over a factor 1.5.
double true_rate(double bytes) {
  const double edges[] = {48e3 * 84 / 96, 1e6 * 84 / 96, 32e6 * 84 / 96};
  const double after[] = {120e6, 90e6, 45e6};
  double rate = 130e6;
  for (int i = 0; i < 3; ++i) {
    const double share = std::fmin(1.0, std::fmax(0.0, std::log(bytes / edges[i]) / std::log(1.5)));
    rate += (after[i] - rate) * share;
  }
  return rate;
}

// Whether a size lies on the L3 plateau, clear of its steps.
bool on_l3(double bytes) {
  return bytes > 1e6 * 84 / 96 * 1.5 && bytes < 32e6 * 84 / 96;
}

// A run of SWEEPS sweeps at COUNTS sizes from 2 KB up by 35 % each, its rates scaled by factor
// on L3; its data lines are each count's median over the sweeps.
SweepCurve simulated_run(std::mt19937_64* random, double l3_factor) {
  std::normal_distribution<double> count_noise(0.0, COUNT_NOISE), sweep_noise(0.0, SWEEP_NOISE);
  SweepCurve curve{};
  double bytes = 2048;
  for (int32_t i = 0; i < COUNTS; ++i, bytes *= 1.35) {
    curve.counts.push_back(std::floor(bytes / 84));
    curve.bytes.push_back(static_cast<int64_t>(curve.counts.back()) * 84);
  }
  curve.sweeps = SWEEPS;
  for (int32_t s = 0; s < SWEEPS; ++s) {
    const double sweep = std::exp(sweep_noise(*random));
    for (int32_t i = 0; i < COUNTS; ++i) {
      const double b = static_cast<double>(curve.bytes[i]);
      const double factor = on_l3(b) ? l3_factor : 1.0;
      curve.sweep_rates.push_back(true_rate(b) * factor * sweep * std::exp(count_noise(*random)));
    }
  }
  for (int32_t i = 0; i < COUNTS; ++i) {
    std::vector<double> at;
    for (int32_t s = 0; s < SWEEPS; ++s) at.push_back(curve.sweep_rates[s * COUNTS + i]);
    std::sort(at.begin(), at.end());
    curve.rates.push_back((at[SWEEPS / 2 - 1] + at[SWEEPS / 2]) / 2);
  }
  return curve;
}

// The levels the comparison sees: found on both runs' sweeps with the machine's caches.
std::vector<Level> levels_of(const SweepCurve& base, const SweepCurve& other) {
  const SweepCurve both[] = {base, other};
  return shared_levels(both, 2, CACHES, 3);
}

TEST(Simulation, NoiseIsCalledAChangeAtFewerThanOneCountIn20) {
  std::mt19937_64 random(34);
  int64_t counts = 0, changed = 0, levels = 0, levels_changed = 0, covered = 0;
  for (int32_t c = 0; c < COMPARISONS; ++c) {
    const SweepCurve base = simulated_run(&random, 1.0);
    const SweepCurve other = simulated_run(&random, 1.0);
    const Comparison comparison = compare_curves(base, other, levels_of(base, other));
    ASSERT_TRUE(comparison.tested);
    counts += static_cast<int64_t>(comparison.counts.size());
    changed += comparison.counts_changed;
    levels += static_cast<int64_t>(comparison.levels.size());
    levels_changed += comparison.levels_changed;
    for (const CountChange& count : comparison.counts) {
      covered += count.change.ratio.lower <= 1.0 && 1.0 <= count.change.ratio.upper ? 1 : 0;
    }
  }
  ASSERT_EQ(counts, int64_t{COMPARISONS} * COUNTS);
  EXPECT_LE(changed, counts / 20);
  EXPECT_LE(levels_changed, levels / 20);
  // The intervals hold the true ratio at least at their 95 %, less the simulation's own spread.
  EXPECT_GE(covered, counts * 94 / 100);
  std::printf(
      "noise called a change at %lld of %lld counts and %lld of %lld levels; intervals "
      "held the true ratio at %lld\n",
      static_cast<long long>(changed), static_cast<long long>(counts),
      static_cast<long long>(levels_changed), static_cast<long long>(levels),
      static_cast<long long>(covered));
}

TEST(Simulation, AFivePercentChangeAtOneLevelIsFoundInFourOfFive) {
  std::mt19937_64 random(3405);
  int32_t found = 0, elsewhere = 0;
  for (int32_t c = 0; c < COMPARISONS; ++c) {
    const SweepCurve base = simulated_run(&random, 1.0);
    const SweepCurve other = simulated_run(&random, 0.95);
    const std::vector<Level> levels = levels_of(base, other);
    const Comparison comparison = compare_curves(base, other, levels);
    for (const LevelChange& level : comparison.levels) {
      if (!level.change.changed) continue;
      const Level& found_level = levels[level.level];
      bool shifted = false;  // a level found on noise may reach into the changed sizes
      for (int32_t i = found_level.first; i <= found_level.last; ++i) {
        shifted = shifted || on_l3(static_cast<double>(base.bytes[i]));
      }
      found += found_level.cache == 2 ? 1 : 0;
      elsewhere += shifted ? 0 : 1;
    }
  }
  EXPECT_GE(found, COMPARISONS * 80 / 100);
  // Holm holds the chance of calling any untouched level changed at 5 %; 1,000 trials estimate it
  // to within three standard errors (2 %).
  EXPECT_LE(elsewhere, COMPARISONS * 7 / 100);
  std::printf("L3 found changed in %d of %d comparisons, untouched levels in %d\n", found,
              COMPARISONS, elsewhere);
}

}  // namespace
