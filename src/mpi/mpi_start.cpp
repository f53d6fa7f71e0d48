// Starting MPI as a cluster job's ranks need it: threads served one at a time, errors returned.
#include "mpi_start.h"

#include <mpi.h>

#include <cstdio>

bool start_mpi(int* argc, char*** argv, const char* program, int* rank, int* ranks) {
  int provided = 0;
  if (MPI_Init_thread(argc, argv, MPI_THREAD_SERIALIZED, &provided) != MPI_SUCCESS) return false;
  MPI_Comm_rank(MPI_COMM_WORLD, rank);
  MPI_Comm_size(MPI_COMM_WORLD, ranks);
  if (provided < MPI_THREAD_SERIALIZED) {
    if (*rank == 0)
      std::fprintf(stderr, "%s: this MPI cannot serve calls from several threads\n", program);
    MPI_Finalize();
    return false;
  }
  MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);  // check_mpi tests every call
  return true;
}
