// One measured point of the sweep, as the driver gathers it and the results file records it.
#ifndef VANT_FORMAT_SAMPLE_H
#define VANT_FORMAT_SAMPLE_H

#include <cstdint>

// One measured point of the sweep.
struct Sample {
  double time;           // seconds per kernel call
  double rate;           // ZELTS
  int32_t subintervals;  // the count n
};

#endif
