// The sweeps file of a repeated run: its record, its text, and the strict reader of that text.
#ifndef VANT_RESULTS_SWEEPS_FILE_H
#define VANT_RESULTS_SWEEPS_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "results_parse.h"
#include "sweep_conditions.h"

/*
** The file beside the results file of a run of several sweeps (docs/benchmark.md, "The sweeps
** file"): '#' lines "# key: value" first, then a CSV header and one row per trial, LF line
** ends, ASCII. A run of one sweep writes none; SWEEPS_ONE_SWEEP is what a reader says then.
*/
constexpr const char* SWEEPS_FILE_NAME = "VANT.sweeps";
constexpr int32_t SWEEPS_FORMAT_VERSION = 1;
constexpr const char* SWEEPS_ONE_SWEEP = "one sweep: no interval";
constexpr const char* SWEEPS_CSV_HEADER =
    "sweep,position,subintervals,repetitions,timing,trial,seconds_per_call,"
    "settled_seconds_per_call,settled_zelts";

// Sweeps a run may have: an hour-long run of a thousand is more than any interval needs, and the
// bound keeps a hostile file's header from asking for millions.
constexpr int32_t MOST_SWEEPS = 1000;
// A sweep times at most 200 counts, each at most 1000 times (the first and 999 re-timings) of
// at most TRIAL_COUNT trials; the reader allows as many trials per timing as timings per count.
constexpr int32_t MOST_SWEEP_COUNTS = 1000;
constexpr int32_t MOST_TIMINGS = 1000;
// Twenty sweeps of a hundred counts, 13 trials each, take about 2 MB; a larger file than this
// is refused before it is read whole.
constexpr size_t LARGEST_SWEEPS_FILE = size_t{64} << 20;
// A setting read from the kernel (huge pages, randomisation) is a short line of printable
// ASCII; a longer one is cut to this many bytes by the writer and refused by the reader.
constexpr size_t SWEEPS_SETTING_LIMIT = 200;
// The cache levels a machine may list: L1 to L5, as hwloc names them.
constexpr int32_t MOST_CACHE_LEVELS = 5;

// One cache level of the machine: its name ("L1", the data cache, to "L5") and its size.
struct SweepsCache {
  std::string name;
  int64_t bytes;  // 1 or more
};

// One trial, as one row of the file gives it.
struct SweepsTrial {
  int32_t sweep;            // 1 to the sweeps
  int32_t position;         // 1 to the sweep's counts: the order in which the sweep first timed it
  int32_t subintervals;     // the count n
  int32_t repetitions;      // kernel calls per trial
  int32_t timing;           // 1 for the sweep's first timing of the count, 2 on for its re-timings
  int32_t trial;            // 1 on within its timing
  double seconds_per_call;  // this trial's time per call, 0 or more
  double settled_seconds_per_call;  // the sweep's time for the count after its re-timing rule
  double settled_zelts;             // the sweep's rate for the count at that time
};

/*
** One sweep: what its '#' line says, and what its rows give (filled by the reader, ignored by
** the writer): the counts in the order it timed them, and its settled time and rate for each
** count of the file's counts, in the same order as those.
*/
struct SweepsSweep {
  double net_zelts;        // the sweep's own net figure
  double seconds;          // how long the sweep took, start to end
  SweepConditions during;  // the machine during the sweep, as a results file's header says it
  std::vector<int32_t> order;
  std::vector<double> settled_seconds;
  std::vector<double> settled_zelts;
};

// A whole sweeps file. counts is filled by the reader: every sweep's counts, rising.
struct SweepsFile {
  int32_t version;      // SWEEPS_FORMAT_VERSION
  uint64_t seed;        // of the sweeps' orders
  int32_t copies;       // per process or rank, 1 to COPIES_MAX
  int32_t ranks;        // 1 unless the run was a cluster's
  bool own_processes;   // each sweep in a process of its own, else all in the same ranks
  bool memory_limited;  // whether memory_limit holds the limit
  uint64_t memory_limit;
  int32_t calibration_count;   // the count at which calibration ended
  double calibration_seconds;  // seconds per call there
  std::string cache_source;    // "hwloc", "sysfs" or "sysconf"; empty when none told anything
  std::vector<SweepsCache> caches;
  std::string huge_pages;           // the kernel's transparent huge page setting, or "unknown"
  std::string huge_page_defrag;     // its defragmentation setting, or "unknown"
  std::string randomisation;        // the address-space randomisation setting, or "unknown"
  std::vector<SweepsSweep> sweeps;  // 2 to MOST_SWEEPS
  std::vector<SweepsTrial> trials;  // in file order
  std::vector<int32_t> counts;
};

/*
** The file's text: the '#' lines from file's fields, then SWEEPS_CSV_HEADER and a row per
** trial in the order of file.trials. Times and rates are written as the shortest decimal that
** reads back to the bit; the net figures with "%.6f", the sweeps' seconds with "%.3f". The
** fields the reader derives (counts, each sweep's order and settled figures) are not read.
*/
std::string sweeps_file_text(const SweepsFile& file);

/*
** Parses size bytes as a sweeps file into file. Strict: every '#' line in its place with its
** value in range, then the header, then rows of whole numbers and finite decimals (as strtod
** reads them, no blanks), ordered by sweep, position, timing and trial, each counting from 1 in
** steps of 1; one row per trial of every sweep; within a sweep and position the same count,
** repetitions and settled figures; the first sweep's counts rising with their position and
** every sweep timing the same counts; each sweep's settled times non-decreasing in the count.
** A version other than SWEEPS_FORMAT_VERSION is refused as unknown. Returns false with error
** at the first fault (file is then unspecified); reads nothing but the buffer.
*/
bool parse_sweeps_file(const char* bytes, size_t size, SweepsFile* file, ParseError* error);

/*
** Reads the sweeps file at path (read_small_file, at most LARGEST_SWEEPS_FILE bytes) and parses
** it. Returns true, or false with message one line as load_results_file words it.
*/
bool load_sweeps_file(const char* path, SweepsFile* file, std::string* message);

// The sweeps file's path beside results_path: its folder and SWEEPS_FILE_NAME.
std::string sweeps_path_beside(const std::string& results_path);

/*
** Whether file belongs to results: the same counts, and each data line's time is the median of
** the sweeps' settled times (the mean of the middle two for an even number) as the data line
** writes it. Otherwise why says which count differs first. A results file written after the
** sweeps file by another run fails this.
*/
bool sweeps_match_results(const SweepsFile& file, const ResultsData& results, std::string* why);

#endif
