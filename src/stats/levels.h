// The machine's levels on a curve: the plateaus of its rate, matched to the cache sizes if known.
#ifndef VANT_STATS_LEVELS_H
#define VANT_STATS_LEVELS_H

#include <cstdint>
#include <vector>

// A plateau holds the points within this share of its running median: the noise between
// neighbouring counts is 1-3 % on the machines measured (a median over sweeps less), while the
// smallest step between levels seen is about 8 %.
constexpr double LEVEL_TOLERANCE = 0.05;
// A plateau ends only where this many points in a row leave it: one stray point is noise.
constexpr int32_t LEVEL_BREAK_RUN = 3;
// A level spans at least a factor 2 of sizes and 3 points; shorter runs are the steps between.
constexpr double LEVEL_SMALLEST_SPAN = 2.0;
constexpr int32_t LEVEL_FEWEST_POINTS = 3;
// A level is not flat where the medians of its first and last thirds differ by more than this.
constexpr double LEVEL_FLAT_DRIFT = 0.05;
// A level lies far from its cache where its edge is more than this factor from the cache's size.
constexpr double LEVEL_CACHE_FACTOR = 2.0;

// One point of a curve: its size in bytes and its rate (one sweep's, or the median of several).
struct CurvePoint {
  int64_t bytes;
  double rate;
};

// A cache's size, in ascending order of level.
struct CacheSize {
  int64_t bytes;
};

// One level found on a curve.
struct Level {
  int32_t first;  // its points, first to last, as indices of the curve
  int32_t last;
  double rate;      // the median of its points' rates
  bool flat;        // its first and last thirds' medians within LEVEL_FLAT_DRIFT of each other
  bool open;        // it runs to the curve's end: the curve may stop inside it
  int32_t cache;    // the cache it is, counted from 0; -1 for memory or without caches
  bool memory;      // it lies beyond every cache
  bool matched;     // cache or memory was told from a boundary; false without caches, or for
                    // a lone level with no boundary to tell it by
  double boundary;  // the edge it was matched by, in bytes: the geometric mean of the sizes
                    // either side of its step up or down
  double factor;    // that edge over the size it should match (the cache's, or for memory
                    // the largest cache's)
  bool far;         // factor is above LEVEL_CACHE_FACTOR or below its inverse
};

/*
** The levels of points[0..count-1] (ascending bytes). Walking up the sizes, a plateau takes each
** point within LEVEL_TOLERANCE of its running median, and ends where LEVEL_BREAK_RUN points in a
** row do not; plateaus shorter than LEVEL_SMALLEST_SPAN or LEVEL_FEWEST_POINTS are steps, not
** levels, and so are plateaus that the next points rise above (the small counts' ramp). With
*caches[0..cache_count-1] each level is matched by an edge: a level that ends
** before the curve does by its step down, as the cache nearest that edge (in ratio); the last
** level by its step up, as the cache after the one nearest that edge, or memory after the last.
** A level that is both first and last has no edge and is not matched, nor is a last level
** entered by a rise (from the small counts' ramp).
*/
std::vector<Level> find_levels(const CurvePoint* points, int32_t count, const CacheSize* caches,
                               int32_t cache_count);

/*
** Each sweep's rate at a level: for each of sweep_count sweeps, the median of its rates at the
** level's points; rates[s * point_count + i] is sweep s's rate at point i.
*/
std::vector<double> level_sweep_rates(const Level& level, const double* rates, int32_t sweep_count,
                                      int32_t point_count);

#endif
