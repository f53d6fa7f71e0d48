// Plateaus of a curve's rate grown point by point, and their match to the cache sizes.
#include "levels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "median_interval.h"

namespace {

// Whether rate lies within LEVEL_TOLERANCE of reference.
bool within(double rate, double reference) {
  return std::fabs(rate - reference) <= LEVEL_TOLERANCE * reference;
}

double median_rate(const CurvePoint* points, int32_t first, int32_t last) {
  std::vector<double> rates;
  for (int32_t i = first; i <= last; ++i) rates.push_back(points[i].rate);
  return median_of(rates);
}

// A level of the points first to last, nothing else known of it yet.
Level span_of(int32_t first, int32_t last) {
  Level level{};
  level.first = first;
  level.last = last;
  return level;
}

// The plateaus as [first, last] ranges of points, every point in one.
std::vector<Level> plateaus(const CurvePoint* points, int32_t count) {
  std::vector<Level> found;
  int32_t first = 0;
  int32_t i = 1;
  while (i < count) {
    const double median = median_rate(points, first, i - 1);
    int32_t outside = 0;
    while (i + outside < count && outside < LEVEL_BREAK_RUN &&
           !within(points[i + outside].rate, median)) {
      ++outside;
    }
    const bool breaks = outside == LEVEL_BREAK_RUN || (outside > 0 && i + outside == count);
    if (breaks) {
      found.push_back(span_of(first, i - 1));
      first = i;
    }
    ++i;
  }
  found.push_back(span_of(first, count - 1));
  return found;
}

// The medians of the first and last thirds of the level's points agree within LEVEL_FLAT_DRIFT.
bool is_flat(const CurvePoint* points, const Level& level) {
  const int32_t third = (level.last - level.first + 1) / 3;
  if (third == 0) return true;
  const double low = median_rate(points, level.first, level.first + third - 1);
  const double high = median_rate(points, level.last - third + 1, level.last);
  return std::fabs(low - high) <= LEVEL_FLAT_DRIFT * std::fmax(low, high);
}

// The cache nearest bytes in ratio.
int32_t nearest_cache(double bytes, const CacheSize* caches, int32_t cache_count) {
  int32_t best = 0;
  for (int32_t c = 1; c < cache_count; ++c) {
    if (std::fabs(std::log(bytes / static_cast<double>(caches[c].bytes))) <
        std::fabs(std::log(bytes / static_cast<double>(caches[best].bytes)))) {
      best = c;
    }
  }
  return best;
}

// Sets level's match from its edge: its step down (closed) or up (open, not the first).
void match(Level* level, const CurvePoint* points, const CacheSize* caches, int32_t cache_count) {
  level->cache = -1;
  if (cache_count == 0 || (level->open && level->first == 0)) return;
  // A last level entered from below by a rise (the small counts' ramp) has no cache's edge.
  if (level->open && points[level->first - 1].rate < level->rate) return;
  level->matched = true;
  int32_t edge_cache = 0;
  if (!level->open) {
    level->boundary = std::sqrt(static_cast<double>(points[level->last].bytes) *
                                static_cast<double>(points[level->last + 1].bytes));
    level->cache = nearest_cache(level->boundary, caches, cache_count);
    edge_cache = level->cache;
  } else {
    level->boundary = std::sqrt(static_cast<double>(points[level->first - 1].bytes) *
                                static_cast<double>(points[level->first].bytes));
    edge_cache = nearest_cache(level->boundary, caches, cache_count);
    level->cache = edge_cache + 1 < cache_count ? edge_cache + 1 : -1;
    level->memory = level->cache == -1;
  }
  level->factor = level->boundary / static_cast<double>(caches[edge_cache].bytes);
  level->far = level->factor > LEVEL_CACHE_FACTOR || level->factor < 1.0 / LEVEL_CACHE_FACTOR;
}

}  // namespace

std::vector<Level> find_levels(const CurvePoint* points, int32_t count, const CacheSize* caches,
                               int32_t cache_count) {
  std::vector<Level> levels;
  if (count == 0) return levels;
  for (Level level : plateaus(points, count)) {
    const double span = static_cast<double>(points[level.last].bytes) /
                        static_cast<double>(points[level.first].bytes);
    if (level.last - level.first + 1 < LEVEL_FEWEST_POINTS || span < LEVEL_SMALLEST_SPAN) continue;
    level.rate = median_rate(points, level.first, level.last);
    // Rates only fall as data leaves a cache: a plateau that the next points rise above is the
    // small counts' ramp, where each call's fixed cost is still being spread.
    if (level.last + 1 < count) {
      const int32_t next_last = std::min(count - 1, level.last + LEVEL_BREAK_RUN);
      if (median_rate(points, level.last + 1, next_last) > level.rate) continue;
    }
    level.flat = is_flat(points, level);
    level.open = level.last == count - 1;
    levels.push_back(level);
  }
  for (Level& level : levels) match(&level, points, caches, cache_count);
  return levels;
}

std::vector<double> level_sweep_rates(const Level& level, const double* rates, int32_t sweep_count,
                                      int32_t point_count) {
  std::vector<double> per_sweep;
  for (int32_t s = 0; s < sweep_count; ++s) {
    const double* row = rates + static_cast<size_t>(s) * static_cast<size_t>(point_count);
    per_sweep.push_back(median_of(std::vector<double>(row + level.first, row + level.last + 1)));
  }
  return per_sweep;
}
