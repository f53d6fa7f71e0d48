// A scripted stand-in for the timed run and the clock, answering in microseconds.
#ifndef VANT_SCRIPTED_RUN_H
#define VANT_SCRIPTED_RUN_H

#include <cstdint>

#include "vant.h"

// How the scripted run answers: its times, and which counts it refuses.
struct RunScript {
  double seconds_per_subinterval;  // time per call at n: this times n (0 gives zero times)
  int32_t sawtooth;     // when positive, time per call at n: seconds * (n % sawtooth + 1)
  int32_t slow_every;   // when positive, every this-many-th run takes three times as long
  int32_t refuse_from;  // counts at or above this are refused, as by the heap
};

// A plain run: 1 microsecond per subinterval, nothing refused but by the budget.
constexpr RunScript STEADY_SCRIPT{1e-6, 0, 0, INT32_MAX};

extern RunScript run_script;

// Starts a new scripted run of the benchmark: sets run_script and restarts the clock and the
// count of runs, so that the same input always meets the same answers.
void start_script(const RunScript& script);

/*
** The timed run as the driver sees it: refuses (-2.0, STATUS_MEMORY) when 96 * n is not below
** memory_limit or n reaches refuse_from; otherwise sets *gap so that the quality is about n,
** sets *status to STATUS_OK and returns the scripted time per call.
*/
double scripted_timed_run(const int32_t* reps, double* gap, const double* grid_width,
                          const double* grid_height, const double* max_whole, const int32_t* n,
                          RunStatus* status);

// A clock that advances by one millisecond at every reading.
double scripted_clock();

#endif
