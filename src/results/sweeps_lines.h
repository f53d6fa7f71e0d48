// The '#' lines of the sweeps file: their keys in file order and the fixed words of their values.
#ifndef VANT_RESULTS_SWEEPS_LINES_H
#define VANT_RESULTS_SWEEPS_LINES_H

#include <cstdint>

// The '#' lines that open the file, in this order, before the lines of the sweeps.
enum SweepsKey : int32_t {
  KEY_VERSION,
  KEY_SEED,
  KEY_SWEEPS,
  KEY_COPIES,
  KEY_RANKS,
  KEY_PROCESSES,
  KEY_MEMORY,
  KEY_CALIBRATION,
  KEY_CACHES,
  KEY_HUGE_PAGES,
  KEY_DEFRAG,
  KEY_RANDOMISATION,
  SWEEPS_KEY_COUNT
};

// Each key's label, its value following.
constexpr const char* SWEEPS_KEYS[SWEEPS_KEY_COUNT] = {
    "# VANT sweeps file: ",
    "# seed: ",
    "# sweeps: ",
    "# copies: ",
    "# ranks: ",
    "# processes: ",
    "# memory limit: ",
    "# calibration: ",
    "# cache sizes: ",
    "# transparent huge pages: ",
    "# huge page defrag: ",
    "# address space randomisation: ",
};

// Then one line per sweep: this label, its number from 1, ": " and its figures.
constexpr const char* SWEEP_LINE_LABEL = "# sweep ";

constexpr const char* PROCESSES_OWN = "own";        // each sweep had a process of its own
constexpr const char* PROCESSES_SHARED = "shared";  // all sweeps ran in the same ranks
constexpr const char* MEMORY_NONE = "none";
constexpr const char* SWEEPS_UNKNOWN = "unknown";

// How a results data line writes its time, and so how a median is compared with it.
constexpr const char* MEDIAN_TIME_FORMAT = "%.10f";

#endif
