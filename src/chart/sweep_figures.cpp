// The intervals of a repeated run's counts and net figure, and the levels of its curve.
#include "sweep_figures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <utility>

#include "units.h"

// Returns false only when a sweeps file exists but does not load, with load_sweeps_file given
// message to fill. A file that is absent or belongs to another run gives true with has_sweeps
// unset, and the second case leaves its reason in sweeps_note.
bool load_sweeps_beside(const char* results_path, const ResultsData& data, SweptFile* swept,
                        std::string* message) {
  *swept = SweptFile{};
  const std::string path = sweeps_path_beside(results_path);
  std::error_code error;
  // The error_code overload does not throw; a path whose status cannot be read counts as having no
  // sweeps file.
  if (!std::filesystem::exists(path, error)) return true;
  SweepsFile sweeps;
  if (!load_sweeps_file(path.c_str(), &sweeps, message)) return false;
  std::string why;
  if (!sweeps_match_results(sweeps, data, &why)) {
    swept->sweeps_note = "the sweeps file beside it is another run's: " + why;
    return true;
  }
  // Set only after the match with data, because file_figures pairs the sweeps' counts with the
  // data lines by position alone.
  swept->has_sweeps = true;
  swept->sweeps = std::move(sweeps);
  return true;
}

CacheList sweeps_caches(const SweepsFile& sweeps) {
  CacheList caches{};
  for (const SweepsCache& cache : sweeps.caches) {
    // The marker array is fixed in size, so caches past CACHE_CAPACITY are dropped and the first
    // ones kept.
    if (caches.count == CACHE_CAPACITY) break;
    CacheMarker& marker = caches.markers[caches.count++];
    std::snprintf(marker.name, sizeof marker.name, "%s", cache.name.c_str());
    marker.bytes = cache.bytes;
  }
  return caches;
}

// level.cache indexes caches.markers, so caches must be the list the levels were matched against.
// A level with neither memory nor a cache is numbered from 1: index 2 gives "level 3".
std::string level_name(const Level& level, int32_t index, const CacheList& caches) {
  if (level.memory) return "memory";
  if (level.cache >= 0) return caches.markers[level.cache].name;
  return "level " + std::to_string(index + 1);
}

namespace {

std::string bytes_text(double bytes) {
  char text[32];
  format_bytes(static_cast<int64_t>(bytes), text, sizeof text);
  return text;
}

}  // namespace

std::vector<std::string> level_notes(const std::vector<Level>& levels, const CacheList& caches) {
  std::vector<std::string> notes;
  char line[256];
  for (int32_t l = 0; l < static_cast<int32_t>(levels.size()); ++l) {
    const Level& level = levels[l];
    const std::string name = level_name(level, l, caches);
    if (!level.flat) {
      std::snprintf(line, sizeof line,
                    "%s is not flat: its first and last thirds differ by more than %.0f %%",
                    name.c_str(), LEVEL_FLAT_DRIFT * 100);
      notes.push_back(line);
    }
    if (level.far) {
      // The cache its edge was matched by: its own, or for a level matched by its step up the
      // one before it.
      const int32_t cache = level.memory ? caches.count - 1
                            : level.open ? level.cache - 1
                                         : level.cache;
      // With three caches, the memory level reads marker 2, and an open level matched to cache 1
      // reads marker 0. The index is not checked, so far must be set only on a level whose edge
      // was matched by a cache.
      const CacheMarker& marker = caches.markers[cache];
      // Turned over when below 1, so the note gives a factor of at least 1 and a direction: 0.5
      // reads as "a factor 2.0 below".
      const double factor = level.factor >= 1 ? level.factor : 1 / level.factor;
      std::snprintf(line, sizeof line, "%s's edge at %s lies a factor %.1f %s %s's %s",
                    name.c_str(), bytes_text(level.boundary).c_str(), factor,
                    level.factor >= 1 ? "above" : "below", marker.name,
                    bytes_text(static_cast<double>(marker.bytes)).c_str());
      notes.push_back(line);
    }
    // Only neighbours that were both matched are compared. As l counts from 0, it is also the
    // previous level's number from 1: l = 2 gives "levels 2 and 3".
    if (l > 0 && level.matched && levels[l - 1].matched &&
        level_name(levels[l - 1], l - 1, caches) == name) {
      std::snprintf(line, sizeof line,
                    "levels %d and %d both match %s: a step that is no cache's, or caches of "
                    "another machine",
                    l, l + 1, name.c_str());
      notes.push_back(line);
    }
    // The memory level is left out because running to the largest count is expected of it.
    if (level.open && !level.memory) {
      std::snprintf(line, sizeof line, "%s runs to the largest count: the run may end inside it",
                    name.c_str());
      notes.push_back(line);
    }
  }
  return notes;
}

namespace {

// The fastest and slowest trial of one count in one sweep.
struct TrialRange {
  double fastest;
  double slowest;
};

/*
** For each count (rising, as sweeps.counts), the median over the sweeps of each sweep's relative
** range of its trials' times there, (slowest - fastest) / fastest; 0 where the fastest took 0.
*/
std::vector<double> trial_spreads(const SweepsFile& sweeps) {
  // The pair key sorts by count first, so all sweeps of one count lie side by side and the loop
  // below can walk them from lower_bound.
  std::map<std::pair<int32_t, int32_t>, TrialRange> ranges;  // by count, then sweep
  for (const SweepsTrial& trial : sweeps.trials) {
    const auto key = std::make_pair(trial.subintervals, trial.sweep);
    const auto found = ranges.find(key);
    if (found == ranges.end()) {
      ranges[key] = {trial.seconds_per_call, trial.seconds_per_call};
      continue;
    }
    found->second.fastest = std::min(found->second.fastest, trial.seconds_per_call);
    found->second.slowest = std::max(found->second.slowest, trial.seconds_per_call);
  }
  std::vector<double> spreads;
  for (int32_t count : sweeps.counts) {
    std::vector<double> per_sweep;
    for (auto at = ranges.lower_bound({count, 0}); at != ranges.end() && at->first.first == count;
         ++at) {
      const TrialRange& range = at->second;
      // Times from 2.0 to 2.5 give 0.25. The test keeps a fastest time of 0 from dividing.
      per_sweep.push_back(range.fastest > 0.0 ? (range.slowest - range.fastest) / range.fastest
                                              : 0.0);
    }
    // A count without trials still gets an entry, so that spreads stays parallel to sweeps.counts
    // for file_figures to index.
    spreads.push_back(per_sweep.empty() ? 0.0 : median_of(per_sweep));
  }
  return spreads;
}

}  // namespace

// Levels are found on the curve of the data lines, with or without sweeps. Sweeps then replace
// each level's rate by a median with its interval and add the net and per-count figures. Each
// sweep must hold n settled rates in rising order of count.
FileFigures file_figures(const ResultsData& data, const SweptFile& swept, const CacheList& caches) {
  FileFigures figures{};
  figures.caches = caches;
  const int32_t n = static_cast<int32_t>(data.points.size());
  std::vector<CurvePoint> curve;  // rising: the data lines from the last
  for (int32_t i = n - 1; i >= 0; --i)
    curve.push_back({data.points[i].memory, data.points[i].rate});
  std::vector<CacheSize> sizes;
  for (int32_t c = 0; c < caches.count; ++c) sizes.push_back({caches.markers[c].bytes});
  const std::vector<Level> levels = find_levels(curve.data(), n, sizes.data(), caches.count);
  const SweepsFile& sweeps = swept.sweeps;
  const int32_t k = swept.has_sweeps ? static_cast<int32_t>(sweeps.sweeps.size()) : 0;
  figures.sweeps = k;
  std::vector<double> rates;  // k x n, sweep by sweep, rising counts as the sweeps file has them
  for (int32_t s = 0; s < k; ++s) {
    rates.insert(rates.end(), sweeps.sweeps[s].settled_zelts.begin(),
                 sweeps.sweeps[s].settled_zelts.end());
  }
  for (int32_t l = 0; l < static_cast<int32_t>(levels.size()); ++l) {
    LevelFigures level{levels[l],
                       curve[levels[l].first].bytes,
                       curve[levels[l].last].bytes,
                       level_name(levels[l], l, caches),
                       levels[l].rate,
                       MedianInterval{}};
    if (k > 0) {
      const std::vector<double> per_sweep = level_sweep_rates(levels[l], rates.data(), k, n);
      level.sweep_rate = median_interval(per_sweep.data(), k, INTERVAL_CONFIDENCE);
      // The median over the sweeps replaces the rate find_levels gave, so the printed figure and
      // its interval come from the same numbers.
      level.rate = level.sweep_rate.median;
    }
    figures.levels.push_back(level);
  }
  // Without sweeps, net and counts stay empty, so readers must check sweeps before indexing
  // counts, as write_svg_element does.
  if (k == 0) return figures;
  std::vector<double> nets;
  for (const SweepsSweep& sweep : sweeps.sweeps) nets.push_back(sweep.net_zelts);
  figures.net = median_interval(nets.data(), k, INTERVAL_CONFIDENCE);
  const std::vector<double> spreads = trial_spreads(sweeps);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t rising = n - 1 - i;  // the data line's place among the sweeps' rising counts
    std::vector<double> at;
    // With n = 5, sweep 2 and rising place 4 read rates[14]. The cast makes the product a size_t,
    // so it cannot overflow int32_t.
    for (int32_t s = 0; s < k; ++s) at.push_back(rates[static_cast<size_t>(s) * n + rising]);
    CountInterval count{};
    count.rate = median_interval(at.data(), k, INTERVAL_CONFIDENCE);
    count.relative_half_width = relative_half_width(count.rate);
    count.trial_spread = spreads[rising];
    // Added in the order of the data lines, not the rising one, since write_band reads counts[p]
    // together with points[p].
    figures.counts.push_back(count);
  }
  return figures;
}
