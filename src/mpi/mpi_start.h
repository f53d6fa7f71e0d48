// Starting MPI as a cluster job's ranks need it: threads served one at a time, errors returned.
#ifndef VANT_MPI_MPI_START_H
#define VANT_MPI_MPI_START_H

/*
** Starts MPI in its serialized threads mode (a copy's thread makes the calls of its trials, one
** at a time) with every error on MPI_COMM_WORLD returned to the caller, and sets *rank and
** *ranks. Returns false when MPI cannot start, or when it cannot serve calls from threads: then
** rank 0 has printed one line naming program to stderr and MPI is finalized.
*/
bool start_mpi(int* argc, char*** argv, const char* program, int* rank, int* ranks);

#endif
