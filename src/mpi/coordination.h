// The timed run of a cluster: rank 0's commands, every rank's copies, and the worker loop.
#ifndef VANT_MPI_COORDINATION_H
#define VANT_MPI_COORDINATION_H

#include <mpi.h>

#include <cstdint>
#include <string>

#include "placement.h"
#include "run_status.h"

// What rank 0 tells every rank before each timed run, or to end.
enum CommandKind : int32_t { COMMAND_RUN = 1, COMMAND_END = 2 };

// The command as it travels: plain integers.
struct RunCommand {
  int32_t kind;
  int32_t n;
  int32_t reps;
  uint64_t memory_limit;  // each rank's budget, as rank 0's user set it
};

// One rank's part in the job.
struct ClusterJob {
  MPI_Comm comm;  // with MPI_ERRORS_RETURN: every call is checked
  int32_t rank;
  int32_t copies;                   // per rank
  const PlacementBinding* binding;  // where this rank's copies go; null: unbound
  bool bind_warned;                 // a refused binding has been reported
};

/*
** Rank 0's timed run (the shape of a timed run with state; context is a ClusterJob): sends
** {run, n, reps, memory limit} to every rank, then runs its own copies in step with theirs.
** Each rank binds its copies as job->binding says; the first refused binding of a rank is
** reported once on stderr, and that copy runs unbound.
** Returns rank 0's time per call of the fastest trial, each trial timed from a common start
** to the end of the slowest rank's last copy; a refusal on any rank refuses it on all.
*/
double coordinated_timed_run(void* context, const int32_t* reps, double* gap,
                             const double* grid_width, const double* grid_height,
                             const double* max_whole, const int32_t* n, RunStatus* status);

/*
** Every other rank: runs each timed run rank 0 commands, with the grid given, until it sends
** the end. Returns when it has.
*/
void serve_timed_runs(ClusterJob* job, const double* grid_width, const double* grid_height,
                      const double* max_whole);

// Rank 0: tells every rank to end its loop.
void end_timed_runs(const ClusterJob* job);

// This rank's host, as the MPI library names it ("unknown" when it cannot).
std::string host_name();

/*
** Checks the result of an MPI call made during what (a few words); on failure prints one line
** naming this rank, its host and the error, removes an unfinished results file and aborts
** the whole job with status 1.
*/
void check_mpi(const ClusterJob* job, int result, const char* what);

#endif
