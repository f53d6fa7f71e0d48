// What a repeated run and the worker process of each of its sweeps tell each other on pipes.
#ifndef VANT_SWEEP_PROTOCOL_H
#define VANT_SWEEP_PROTOCOL_H

#include <cstddef>
#include <cstdint>

#include "passes.h"
#include "sweep_conditions.h"
#include "trial_log.h"

// The hidden option that makes vant a sweep's worker: its request on standard input, its news
// on standard output, nothing on the console.
constexpr const char* SWEEP_WORKER_OPTION = "--sweep-worker";

// Both ends are the same program, yet the file on disk may be replaced during a long run: a
// worker refuses a request of another version.
constexpr uint32_t SWEEP_PROTOCOL_VERSION = 1;

// What one sweep is to do, written once by the run to its worker.
struct SweepRequest {
  uint32_t version;  // SWEEP_PROTOCOL_VERSION
  int32_t copies;    // copies timed at once, as the run placed them (1: one kernel per run)
  uint64_t memory_limit;
  Calibration calibration;
  GridFigures grid;
  double clock_tick;
  // 0: the first sweep, which finds the counts as a plain run's first pass does; else the
  // counts to time once each, in this order.
  int32_t count;
  int32_t counts[SAMPLE_CAPACITY];
};

enum WorkerNewsKind : int32_t {
  NEWS_TIMING = 1,   // one timed run made: its count, repetitions and trials
  NEWS_SETTLED = 2,  // one count's settled time and rate, after the re-timing rule
  NEWS_DONE = 3,     // the sweep is over: its seconds, net figure and conditions
};

// One piece of news from a worker, in the order things happened; the settled counts rise.
struct WorkerNews {
  int32_t kind;
  int32_t subintervals;    // TIMING, SETTLED
  int32_t repetitions;     // TIMING
  RunStatus status;        // TIMING: a refused run has no trials
  TrialLog trials;         // TIMING
  double time;             // SETTLED: seconds per call; DONE: the sweep's seconds
  double rate;             // SETTLED: ZELTS; DONE: the sweep's net figure
  SweepConditions during;  // DONE
};

// Writes all size bytes of data to fd, going on after signals. False on any failure.
bool write_whole(int fd, const void* data, size_t size);

// write_whole on a socket whose reader may be gone: a failure then, never SIGPIPE.
bool send_whole(int socket, const void* data, size_t size);

// Reads exactly size bytes from fd into data, going on after signals. False at an end of file
// or failure before all came.
bool read_whole(int fd, void* data, size_t size);

#endif
