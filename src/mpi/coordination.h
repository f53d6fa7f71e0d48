// The timed run of a cluster: rank 0's commands, every rank's copies, and the worker loop.
#ifndef VANT_MPI_COORDINATION_H
#define VANT_MPI_COORDINATION_H

#include <mpi.h>

#include <cstdint>
#include <string>

#include "clock.h"
#include "placed_run.h"
#include "placement.h"
#include "run_status.h"

// What rank 0 tells every rank before each timed run, or to end.
enum CommandKind : int32_t { COMMAND_RUN = 1, COMMAND_END = 2 };

// The command as it travels: plain integers.
struct RunCommand {
  int32_t kind;
  int32_t n;
  int32_t reps;
  int32_t phase;          // rank 0's RunPhase: in a pass, an interrupt ends the pass gently
  uint64_t memory_limit;  // each rank's budget, as rank 0's user set it
};

// One rank's part in the job.
struct ClusterJob {
  MPI_Comm comm;  // with MPI_ERRORS_RETURN: every call is checked
  int32_t rank;
  PlacedRun run;                        // this rank's copies, set up by set_up_rank_run
  ClockFn clock = seconds_since_start;  // what the measurement reads; the tests' build runs it fast
};

/*
** Sets job's run up for copies copies on this rank reading job->clock, bound as placement says
** (on topology; null: unbound), every trial joined to every other rank's: an agreement on a
** stop before its start (a stop requested on any rank is requested on every rank, and none
** makes the trial), a barrier before its end, and an agreement on refused memory. The first
** refused binding is reported once on stderr, naming the rank and its host.
*/
void set_up_rank_run(ClusterJob* job, int32_t copies, hwloc_topology_t topology,
                     const Placement* placement);

/*
** Rank 0's timed run (the shape of a timed run with state; context is a ClusterJob): sends
** {run, n, reps, its run phase, memory limit} to every rank, then runs its own copies in step
** with theirs.
** Returns rank 0's time per call of the fastest trial, each trial timed from a common start
** to the end of the slowest rank's last copy; a refusal on any rank refuses it on all.
*/
double coordinated_timed_run(void* context, const int32_t* reps, double* gap,
                             const double* grid_width, const double* grid_height,
                             const double* max_whole, const int32_t* n, RunStatus* status);

/*
** Every other rank: runs each timed run rank 0 commands, with the grid given, until it sends
** the end, entering rank 0's run phase before each (enter_run_phase), so that an interrupt
** handler installed here acts as on rank 0: in a pass the first one ends the pass of every
** rank, elsewhere it ends this rank. Returns when rank 0 has sent the end.
*/
void serve_timed_runs(ClusterJob* job, const double* grid_width, const double* grid_height,
                      const double* max_whole);

// Rank 0: tells every rank to end its loop.
void end_timed_runs(const ClusterJob* job);

// The bitwise OR of bits over every rank; every rank learns it. what names the step (as
// check_mpi).
uint32_t any_rank_bits(const ClusterJob* job, uint32_t bits, const char* what);

// Whether value is true on any rank; every rank learns it. what names the step.
bool any_rank(const ClusterJob* job, bool value, const char* what);

// This rank's host, as the MPI library names it ("unknown" when it cannot).
std::string host_name();

/*
** Checks the result of an MPI call made during what (a few words); on failure prints one line
** naming this rank, its host and the error, removes an unfinished results file and aborts
** the whole job with status 1.
*/
void check_mpi(const ClusterJob* job, int result, const char* what);

#endif
