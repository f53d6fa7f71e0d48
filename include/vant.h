// Shared declarations of VANT: the measured point, the run status, the budget and the grid.
#ifndef VANT_VANT_H
#define VANT_VANT_H

#include <cstdint>

// Outcome of a timed run or a kernel call; 1 is never used.
enum RunStatus : int32_t { STATUS_OK = 0, STATUS_MEMORY = 2 };

// One measured point of the sweep.
struct Sample {
  double time;           // seconds per kernel call
  double rate;           // ZELTS
  int32_t subintervals;  // the count n
};

constexpr int32_t SAMPLE_CAPACITY = 200;

// The sample table: filled by the first pass in strictly increasing counts.
struct SampleTable {
  Sample samples[SAMPLE_CAPACITY];
  int32_t sample_count;
};

// The grid fixed by the arithmetic probe and handed unchanged to every timed run.
struct GridFigures {
  double grid_width;
  double grid_height;
  double max_whole;
};

// The memory budget in bytes. All bits set in memory_limit means no limit. memory_in_use is
// 64 bits wide so that a charge beyond 4 GiB can never wrap around.
constexpr uint32_t NO_MEMORY_LIMIT = 0xFFFFFFFFu;
extern uint32_t memory_limit;
extern uint64_t memory_in_use;

// Where users send their results; fixed at build time.
extern const char* const contact_address;

#endif
