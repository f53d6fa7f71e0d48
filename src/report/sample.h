// One measured point of the sweep, as the driver gathers it and the results file records it.
#ifndef VANT_SAMPLE_H
#define VANT_SAMPLE_H

#include <cstdint>

// One measured point of the sweep.
struct Sample {
  double time;           // seconds per kernel call
  double rate;           // ZELTS
  int32_t subintervals;  // the count n
};

// Bytes per subinterval as reported on the console and in the results file (a timed run
// charges 96).
constexpr int64_t REPORTED_BYTES_PER_SUBINTERVAL = 84;

#endif
