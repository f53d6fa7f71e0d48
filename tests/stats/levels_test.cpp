// The levels found on synthetic curves of known caches: their names, edges, flatness and notes.
#include "levels.h"

#include <gtest/gtest.h>
#include <hwloc.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "cache_sizes.h"

namespace {

// A run charges 96 bytes a subinterval while the file reports 84: a working set fills a cache
// of S bytes at a reported size of S * 84 / 96.
constexpr double REPORTED_SHARE = 84.0 / 96.0;

struct Step {
  double cache_bytes;  // where the rate falls
  double rate_after;
};

/*
** A curve from 1 KB to largest bytes, counts rising by 15 % as a run's do, at rate first_rate
** until each step's cache is full (reported bytes), falling over a factor 1.5 to the step's
** rate, with a seeded 1 % noise and a slope of drift across each level (0: flat).
*/
std::vector<CurvePoint> curve(double first_rate, const std::vector<Step>& steps, double largest,
                              double drift = 0.0, uint32_t seed = 1) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, 0.01);
  std::vector<CurvePoint> points;
  for (double bytes = 1024; bytes <= largest; bytes *= 1.15) {
    double rate = first_rate;
    double level_start = 1024;
    for (const Step& step : steps) {
      const double edge = step.cache_bytes * REPORTED_SHARE;
      const double share = std::fmin(1.0, std::fmax(0.0, std::log(bytes / edge) / std::log(1.5)));
      if (share > 0.0) level_start = edge * 1.5;
      rate = rate + (step.rate_after - rate) * share;
    }
    const double slope = bytes > level_start ? drift * std::log2(bytes / level_start) : 0.0;
    points.push_back({static_cast<int64_t>(bytes), rate * (1.0 - slope) * (1.0 + noise(random))});
  }
  return points;
}

const std::vector<Step> THIS_MACHINE = {{48e3, 120e6}, {1e6, 90e6}, {32e6, 45e6}};
const CacheSize THIS_MACHINE_CACHES[] = {{48000}, {1000000}, {32000000}};

struct Found {
  int32_t cache;
  bool memory, flat, far;
};

std::vector<Found> summary(const std::vector<Level>& levels) {
  std::vector<Found> out;
  for (const Level& l : levels) out.push_back({l.cache, l.memory, l.flat, l.far});
  return out;
}

bool operator==(const Found& a, const Found& b) {
  return a.cache == b.cache && a.memory == b.memory && a.flat == b.flat && a.far == b.far;
}

TEST(Levels, FindsEachCacheAndMemory) {
  const std::vector<CurvePoint> points = curve(130e6, THIS_MACHINE, 256e6);
  const std::vector<Level> levels =
      find_levels(points.data(), static_cast<int32_t>(points.size()), THIS_MACHINE_CACHES, 3);
  ASSERT_EQ(levels.size(), 4u);
  EXPECT_EQ(summary(levels), (std::vector<Found>{{0, false, true, false},
                                                 {1, false, true, false},
                                                 {2, false, true, false},
                                                 {-1, true, true, false}}));
  const double rates[] = {130e6, 120e6, 90e6, 45e6};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(levels[i].rate / rates[i], 1.0, 0.02) << i;
    EXPECT_TRUE(levels[i].matched);
  }
  EXPECT_EQ(levels[0].first, 0);
  EXPECT_TRUE(levels[3].open);
  EXPECT_LT(points[levels[1].last].bytes, 1000000);
  EXPECT_GT(points[levels[2].first].bytes, 1000000 * REPORTED_SHARE);
}

TEST(Levels, WithoutCachesTheLevelsAreFoundButNotNamed) {
  const std::vector<CurvePoint> points = curve(130e6, THIS_MACHINE, 256e6);
  const std::vector<Level> levels =
      find_levels(points.data(), static_cast<int32_t>(points.size()), nullptr, 0);
  ASSERT_EQ(levels.size(), 4u);
  for (const Level& level : levels) {
    EXPECT_FALSE(level.matched);
    EXPECT_EQ(level.cache, -1);
  }
}

TEST(Levels, SaysWhatItCannotMatch) {
  struct Case {
    const char* what;
    std::vector<CurvePoint> points;
    std::vector<CacheSize> caches;
    std::vector<Found> expected;
  };
  const Case cases[] = {
      // An 8 MB run stops inside L3: its last level is L3 by its step up from L2, not memory.
      {"ends inside L3",
       curve(130e6, THIS_MACHINE, 8e6),
       {{48000}, {1000000}, {32000000}},
       {{0, false, true, false}, {1, false, true, false}, {2, false, true, false}}},
      // Caches told four times too large: each edge is a factor 4 below its cache.
      {"caches too large",
       curve(130e6, THIS_MACHINE, 256e6),
       {{192000}, {4000000}, {128000000}},
       {{0, false, true, true},
        {1, false, true, true},
        {2, false, true, true},
        {-1, true, true, true}}},
  };
  for (const Case& c : cases) {
    const std::vector<Level> levels =
        find_levels(c.points.data(), static_cast<int32_t>(c.points.size()), c.caches.data(),
                    static_cast<int32_t>(c.caches.size()));
    EXPECT_EQ(summary(levels), c.expected) << c.what;
  }
}

// A rate that sinks 2 % per doubling is no plateau of one rate: whatever pieces it falls into,
// none is called flat.
TEST(Levels, ASlopeIsNotFlat) {
  const std::vector<CurvePoint> points = curve(130e6, {{1e6, 60e6}}, 64e6, 0.02);
  const CacheSize caches[] = {{1000000}};
  const std::vector<Level> levels =
      find_levels(points.data(), static_cast<int32_t>(points.size()), caches, 1);
  ASSERT_GE(levels.size(), 2u);
  for (const Level& level : levels) EXPECT_FALSE(level.flat) << level.first;
}

// The smallest counts' rates climb while each call's fixed cost is spread, with a pause on the
// way (as a real run of 2 to 11 subintervals showed): no level, however flat the pause.
TEST(Levels, TheSmallCountsRampIsNoLevel) {
  std::vector<CurvePoint> points = {{168, 56e6},  {252, 85e6}, {336, 100e6}, {420, 104e6},
                                    {504, 104e6}, {588, 98e6}, {672, 103e6}, {756, 114e6},
                                    {840, 120e6}, {924, 125e6}};
  const std::vector<CurvePoint> rest = curve(130e6, THIS_MACHINE, 256e6);
  points.insert(points.end(), rest.begin(), rest.end());
  const std::vector<Level> levels =
      find_levels(points.data(), static_cast<int32_t>(points.size()), THIS_MACHINE_CACHES, 3);
  ASSERT_EQ(levels.size(), 4u);
  EXPECT_EQ(levels[0].cache, 0);
  EXPECT_GE(points[levels[0].first].bytes, 840);
  // A run that ends on its first level after the ramp: the ramp's end is no cache's edge.
  points.resize(static_cast<size_t>(levels[0].last) + 1);
  const std::vector<Level> one =
      find_levels(points.data(), static_cast<int32_t>(points.size()), THIS_MACHINE_CACHES, 3);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_FALSE(one[0].matched);
}

TEST(Levels, OneStrayPointDoesNotSplitALevel) {
  std::vector<CurvePoint> points = curve(130e6, THIS_MACHINE, 256e6);
  points[20].rate *= 0.7;
  points[21].rate *= 0.7;  // two in a row: still fewer than a break needs
  EXPECT_EQ(find_levels(points.data(), static_cast<int32_t>(points.size()), THIS_MACHINE_CACHES, 3)
                .size(),
            4u);
  const std::vector<CurvePoint> flat = curve(130e6, {}, 64e6);
  const std::vector<Level> one =
      find_levels(flat.data(), static_cast<int32_t>(flat.size()), THIS_MACHINE_CACHES, 3);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_FALSE(one[0].matched);  // no step: nothing tells which cache it is
  EXPECT_TRUE(find_levels(flat.data(), 0, nullptr, 0).empty());
}

// The caches of hwloc's synthetic machines, read as vant-plot reads them, name the levels of
// curves built for them.
TEST(Levels, MatchTheCachesOfSyntheticMachines) {
  struct Case {
    const char* machine;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"pack:1 l3:1(size=32MB) l2:8(size=1MB) l1d:1(size=48KB) core:1 pu:1", THIS_MACHINE},
      {"pack:1 l3:1(size=8MB) l2:4(size=256KB) l1d:1(size=32KB) core:1 pu:2",
       {{32768, 110e6}, {262144, 80e6}, {8388608, 30e6}}},
  };
  for (const Case& c : cases) {
    hwloc_topology_t topology;
    ASSERT_EQ(hwloc_topology_init(&topology), 0);
    ASSERT_EQ(hwloc_topology_set_synthetic(topology, c.machine), 0);
    ASSERT_EQ(hwloc_topology_load(topology), 0);
    CacheList caches{};
    ASSERT_TRUE(read_hwloc_caches(topology, &caches));
    hwloc_topology_destroy(topology);
    ASSERT_EQ(caches.count, 3);
    std::vector<CacheSize> sizes;
    for (int32_t i = 0; i < caches.count; ++i) sizes.push_back({caches.markers[i].bytes});
    const std::vector<CurvePoint> points = curve(130e6, c.steps, 256e6);
    const std::vector<Level> levels =
        find_levels(points.data(), static_cast<int32_t>(points.size()), sizes.data(), 3);
    EXPECT_EQ(summary(levels), (std::vector<Found>{{0, false, true, false},
                                                   {1, false, true, false},
                                                   {2, false, true, false},
                                                   {-1, true, true, false}}))
        << c.machine;
  }
}

TEST(Levels, EachSweepsRateIsItsMedianOverTheLevel) {
  Level level{};
  level.first = 1;
  level.last = 3;
  const double rates[] = {9, 1, 2, 3, 9,   // sweep 0
                          9, 6, 4, 5, 9};  // sweep 1
  EXPECT_EQ(level_sweep_rates(level, rates, 2, 5), (std::vector<double>{2, 5}));
}

}  // namespace
