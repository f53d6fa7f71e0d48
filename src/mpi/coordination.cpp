// The timed run of a cluster: commands from rank 0, and the barriers around every trial.
#include "coordination.h"

#include <mpi.h>

#include <cstdio>
#include <string>

#include "budget.h"
#include "copies_run.h"
#include "interrupt.h"

namespace {
// The steps that join this rank's copies to every other rank's. They are made by one copy's
// thread at a time while the main thread waits: MPI runs in its serialized mode.
void barrier_step(void* context) {
  const auto* job = static_cast<const ClusterJob*>(context);
  check_mpi(job, MPI_Barrier(job->comm), "a trial's barrier");
}

bool agree_on_refusal(void* context, bool refused_here) {
  const auto* job = static_cast<const ClusterJob*>(context);
  int here = refused_here ? 1 : 0;
  int anywhere = 0;
  check_mpi(job, MPI_Allreduce(&here, &anywhere, 1, MPI_INT, MPI_LOR, job->comm),
            "the agreement on memory");
  return anywhere != 0;
}

// This rank's copies of one timed run, joined to the others'.
double joined_copies_run(ClusterJob* job, const int32_t* reps, double* gap,
                         const double* grid_width, const double* grid_height,
                         const double* max_whole, const int32_t* n, RunStatus* status) {
  CopiesSetup setup{job->copies, seconds_now, nullptr, nullptr, nullptr};
  if (job->binding != nullptr) {
    setup.bind = bind_to_placement;
    setup.bind_context = job->binding;
  }
  setup.agree_refusal = agree_on_refusal;
  setup.trial_start = barrier_step;
  setup.trial_end = barrier_step;  // before rank 0 reads its clock: the slowest rank is done
  setup.join_context = job;
  CopiesOutcome outcome{};
  const double time =
      copies_timed_run(&setup, reps, gap, grid_width, grid_height, max_whole, n, status, &outcome);
  if (outcome.bind_refusals > 0 && !job->bind_warned) {
    char text[PLACEMENT_MESSAGE_SIZE + 64];
    bind_refusal_text(*job->binding->placement, outcome.first_refused_copy,
                      outcome.first_refusal_error, text, sizeof text);
    std::fprintf(stderr, "vant-mpi: warning: rank %d on host %s: %s\n", job->rank,
                 host_name().c_str(), text);
    job->bind_warned = true;
  }
  return time;
}

void broadcast(const ClusterJob* job, RunCommand* command) {
  check_mpi(job, MPI_Bcast(command, sizeof *command, MPI_BYTE, 0, job->comm), "a command");
}
}  // namespace

double coordinated_timed_run(void* context, const int32_t* reps, double* gap,
                             const double* grid_width, const double* grid_height,
                             const double* max_whole, const int32_t* n, RunStatus* status) {
  auto* job = static_cast<ClusterJob*>(context);
  RunCommand command{COMMAND_RUN, *n, *reps, memory_limit};
  broadcast(job, &command);
  return joined_copies_run(job, reps, gap, grid_width, grid_height, max_whole, n, status);
}

void serve_timed_runs(ClusterJob* job, const double* grid_width, const double* grid_height,
                      const double* max_whole) {
  for (;;) {
    RunCommand command{};
    broadcast(job, &command);
    if (command.kind != COMMAND_RUN) return;
    memory_limit = command.memory_limit;
    double gap = 0;
    RunStatus status = STATUS_OK;
    joined_copies_run(job, &command.reps, &gap, grid_width, grid_height, max_whole, &command.n,
                      &status);
  }
}

void end_timed_runs(const ClusterJob* job) {
  RunCommand command{COMMAND_END, 0, 0, 0};
  broadcast(job, &command);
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
