// A repeated run: one calibration, then each sweep in a worker process of its own, the medians
// written as the results and every trial in the sweeps file beside them.
#ifndef VANT_SWEEPS_H
#define VANT_SWEEPS_H

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "flow.h"
#include "sweep_protocol.h"
#include "sweeps_file.h"

// A worker started for one sweep: where its request goes (a socket, so that a worker gone
// before reading it fails the sending, never the run) and where its news comes from.
struct WorkerChannel {
  int request_fd;
  int news_fd;
  pid_t pid;
};

// Starts one worker (the real one: this program again with SWEEP_WORKER_OPTION), filling
// channel; false when none could be started.
struct WorkerLauncher {
  bool (*start)(void* context, WorkerChannel* channel);
  void* context;
};

/*
** What a repeated run prints right after its net figure, from its sweeps file's record and the
** medians its results file holds (both of two or more sweeps); print null prints nothing.
*/
struct SweepsReport {
  void (*print)(void* context, const SweepsFile& record, const SampleTable& medians, FILE* out);
  void* context;
};

// What a repeated run is set up with.
struct SweepsSetup {
  int32_t sweeps;  // 2 to MOST_SWEEPS
  uint64_t seed;   // of the later sweeps' orders
  WorkerLauncher launcher;
  // The sweeps file's record of the machine, filled by the caller: copies, ranks, the cache
  // source and caches, the huge page and randomisation settings. The rest is the run's.
  SweepsFile machine;
  SweepsReport report;
};

// What came back from one sweep's worker.
struct SweepTaken {
  std::vector<WorkerNews> timings;  // each timed run, in order
  std::vector<Sample> settled;      // each count kept, rising
  double seconds;
  double net_zelts;
  SweepConditions during;
};

/*
** A MeasureStep's measure for context, a SweepsSetup: prints the plan's line, then runs each
** sweep in a worker of its own ("Sweep I of K" with the time left, then a "." for each count
** timed and a "#" for each re-timing). The first sweep finds the counts; each later one times
** them in a new order drawn from the seed. The first stop (Ctrl-C) during the first sweep stops
** it as a plain run's first pass stops; during a later one it drops that sweep. The results
** file gets the plan's header, the conditions around all the sweeps where the plan reads
** them, and each count's median over the whole sweeps; with two or more, setup's report
** prints after the net figure, and SWEEPS_FILE_NAME
** beside results_path gets every trial (a failure to write it fails the run). A sweeps file
** left there before is removed first.
*/
MeasureOutcome measure_sweeps(void* context, const MeasureInputs* run);

/*
** The sweeps file of sweeps (two or more, each with the first one's counts) over setup's
** machine record: the run's figures, each sweep's line, and a row per trial of each settled
** count, positions in the order each sweep first timed its counts; with the fields a reader
** derives (counts, each sweep's order and settled figures) filled as it derives them.
*/
SweepsFile sweeps_record(const SweepsSetup* setup, const MeasureInputs* run,
                         const std::vector<SweepTaken>& sweeps);

/*
** The table of the counts' medians over sweeps (each with the first one's counts): each time
** the median of the sweeps' times, each rate the first sweep's quality (time x rate) over it.
*/
SampleTable median_table(const std::vector<SweepTaken>& sweeps);

#endif
