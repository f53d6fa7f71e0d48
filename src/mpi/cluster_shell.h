// vant-mpi's shell: its name and usage, and every rank's part in the job.
#ifndef VANT_MPI_CLUSTER_SHELL_H
#define VANT_MPI_CLUSTER_SHELL_H

#include <cstdint>

#include "census.h"
#include "coordination.h"
#include "program_shell.h"

// One rank's program: its part in the job, and the job's size.
struct ClusterProgram {
  ClusterJob* job;
  int32_t ranks;
  // Called on this rank's census before rank 0 gathers it (null: none); the tests make a host
  // differ with it.
  void (*adjust_census)(RankCensus* census, int32_t rank);
};

/*
** vant-mpi's shell for program: rank 0 speaks, and what any rank was given other than a run (a
** usage error, -h or -V) is answered for all of them, so every rank ends together. Its
** run has every rank read its machine's topology (one that cannot ends every rank with status
** 1), probe its arithmetic quietly and report to rank 0, which ends the job with status 1 when
** any rank fixed another grid. Then every rank places its copies (too many anywhere: status
** EXIT_BAD_ARGUMENT after rank 0's one line), rank 0 holds the dialogue on the real console
** while the others serve its timed runs, and all meet at the end. A SIGINT to any one rank
** acts as on rank 0: during the sweep the first stops every rank's sweep at the same trial,
** otherwise it ends that rank, and with it the job.
*/
ProgramShell cluster_shell(ClusterProgram* program);

#endif
