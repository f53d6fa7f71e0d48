// A results file's sweeps: each count's interval, the net figure's, and the machine's levels.
#ifndef VANT_CHART_SWEEP_FIGURES_H
#define VANT_CHART_SWEEP_FIGURES_H

#include <cstdint>
#include <string>
#include <vector>

#include "cache_marks.h"
#include "levels.h"
#include "median_interval.h"
#include "plot_file.h"
#include "sweeps_file.h"

// A results file with the sweeps file of its run, when one stands beside it.
struct SweptFile {
  bool has_sweeps;
  SweepsFile sweeps;        // only with has_sweeps
  std::string sweeps_note;  // why a sweeps file beside it was set aside; empty when none was
};

/*
** Reads the sweeps file beside results_path (sweeps_path_beside) into swept when there is one and
** it belongs to data (sweeps_match_results); one of another run is set aside with sweeps_note
** saying why. Returns false with *message (load_sweeps_file's) when one is there but cannot be
** read or parsed; true otherwise, has_sweeps saying whether it was taken.
*/
bool load_sweeps_beside(const char* results_path, const ResultsData& data, SweptFile* swept,
                        std::string* message);

// The caches a sweeps file lists, as many as a CacheList holds.
CacheList sweeps_caches(const SweepsFile& sweeps);

// One count's figures over the sweeps, in the rates of its sweeps.
struct CountInterval {
  MedianInterval rate;         // the sweeps' settled rates: median and interval
  double relative_half_width;  // of that interval
  double trial_spread;  // within a sweep: (slowest - fastest) / fastest of its trials' times,
                        // the median over the sweeps
};

// One level, with its rate's interval over the sweeps where there are sweeps.
struct LevelFigures {
  Level level;       // its points as indices of the ascending curve
  int64_t smallest;  // bytes, the file's memory figure
  int64_t largest;
  std::string name;  // its cache's name, "memory", or "level N"
  // Its rate: with sweeps the median over them of each sweep's median rate at its counts, the
  // centre of the interval sweep_rate gives it; else the median of its data lines' rates.
  double rate;
  MedianInterval sweep_rate;  // over each sweep's median rate at its counts; only with sweeps
};

// Every figure the sweeps give a file, and its levels.
struct FileFigures {
  int32_t sweeps;                     // 0 for a one-sweep file: only levels hold then
  std::vector<CountInterval> counts;  // in the file's data line order (falling counts)
  MedianInterval net;                 // over the sweeps' own net figures
  std::vector<LevelFigures> levels;   // rising sizes
  CacheList caches;                   // those the levels were matched with
};

/*
** The figures of data with swept (has_sweeps false: levels only) at INTERVAL_CONFIDENCE; levels
** found on the data lines' rates (the medians over the sweeps) and matched with caches.
*/
FileFigures file_figures(const ResultsData& data, const SweptFile& swept, const CacheList& caches);

// A level's name among levels: its cache's, "memory", or "level N" (N from 1) when not matched.
std::string level_name(const Level& level, int32_t index, const CacheList& caches);

/*
** What a careful reader should know of levels (matched with caches), one line each, without
** "note: ": a level that is not flat, one whose edge lies more than LEVEL_CACHE_FACTOR from its
** cache's size, two levels that match one cache, a level the curve ends inside.
*/
std::vector<std::string> level_notes(const std::vector<Level>& levels, const CacheList& caches);

#endif
