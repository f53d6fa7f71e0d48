// The timed run of a cluster: commands from rank 0, and the barriers around every trial.
#include "coordination.h"

#include <mpi.h>

#include <cstdio>
#include <string>

#include "budget.h"
#include "interrupt.h"
#include "stop_request.h"

namespace {
// The steps that join this rank's copies to every other rank's. They are made by one copy's
// thread at a time while the main thread waits: MPI runs in its serialized mode.
void barrier_step(void* context) {
  const auto* job = static_cast<const ClusterJob*>(context);
  check_mpi(job, MPI_Barrier(job->comm), "a trial's barrier");
}

// A trial's start: joins every rank as a barrier would, and carries any rank's stop request to
// all of them, which then request it themselves: rank 0's sweep reads it once the run returns.
bool agree_on_stop(void* context, bool stop_here) {
  const bool stop = any_rank(static_cast<const ClusterJob*>(context), stop_here, "a trial's start");
  if (stop) request_stop();
  return stop;
}

bool agree_on_refusal(void* context, bool refused_here) {
  return any_rank(static_cast<const ClusterJob*>(context), refused_here, "the agreement on memory");
}

void broadcast(const ClusterJob* job, RunCommand* command) {
  check_mpi(job, MPI_Bcast(command, sizeof *command, MPI_BYTE, 0, job->comm), "a command");
}
}  // namespace

void set_up_rank_run(ClusterJob* job, int32_t copies, hwloc_topology_t topology,
                     const Placement* placement) {
  const std::string warning =
      "vant-mpi: warning: rank " + std::to_string(job->rank) + " on host " + host_name() + ": ";
  set_up_placed_run(&job->run, copies, job->clock, topology, placement, stderr, warning.c_str());
  CopiesSetup& setup = job->run.setup;
  setup.agree_refusal = agree_on_refusal;
  setup.trial_start = agree_on_stop;
  setup.trial_end = barrier_step;  // before rank 0 reads its clock: the slowest rank is done
  setup.join_context = job;
}

double coordinated_timed_run(void* context, const int32_t* reps, double* gap,
                             const double* grid_width, const double* grid_height,
                             const double* max_whole, const int32_t* n, RunStatus* status) {
  auto* job = static_cast<ClusterJob*>(context);
  RunCommand command{COMMAND_RUN, *n, *reps, current_run_phase(), memory_limit};
  broadcast(job, &command);
  return placed_timed_run(&job->run, reps, gap, grid_width, grid_height, max_whole, n, status);
}

void serve_timed_runs(ClusterJob* job, const double* grid_width, const double* grid_height,
                      const double* max_whole) {
  for (;;) {
    RunCommand command{};
    broadcast(job, &command);
    if (command.kind != COMMAND_RUN) return;
    enter_run_phase(static_cast<RunPhase>(command.phase));  // withdraws a stop after a pass
    memory_limit = command.memory_limit;
    double gap = 0;
    RunStatus status = STATUS_OK;
    placed_timed_run(&job->run, &command.reps, &gap, grid_width, grid_height, max_whole, &command.n,
                     &status);
  }
}

void end_timed_runs(const ClusterJob* job) {
  RunCommand command{COMMAND_END, 0, 0, current_run_phase(), 0};
  broadcast(job, &command);
}

uint32_t any_rank_bits(const ClusterJob* job, uint32_t bits, const char* what) {
  uint32_t anywhere = 0;
  check_mpi(job, MPI_Allreduce(&bits, &anywhere, 1, MPI_UINT32_T, MPI_BOR, job->comm), what);
  return anywhere;
}

bool any_rank(const ClusterJob* job, bool value, const char* what) {
  return any_rank_bits(job, value ? 1 : 0, what) != 0;
}

std::string host_name() {
  char host[MPI_MAX_PROCESSOR_NAME] = "unknown";
  int length = 0;
  MPI_Get_processor_name(host, &length);
  return host;
}

void check_mpi(const ClusterJob* job, int result, const char* what) {
  if (result == MPI_SUCCESS) return;
  char error[MPI_MAX_ERROR_STRING] = "";
  int length = 0;
  MPI_Error_string(result, error, &length);
  std::fprintf(stderr, "vant-mpi: rank %d on host %s lost the other ranks during %s (%s)\n",
               job->rank, host_name().c_str(), what, error);
  std::fflush(stderr);
  remove_unfinished_results();
  MPI_Abort(MPI_COMM_WORLD, 1);
}
