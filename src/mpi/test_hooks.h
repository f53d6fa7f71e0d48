// Tests only: what vant-mpi-hooked does differently from vant-mpi, at the tests' request.
#ifndef VANT_MPI_TEST_HOOKS_H
#define VANT_MPI_TEST_HOOKS_H

#include <cstdint>

#include "census.h"

// The rank that VANT_MPI_TEST_SKEW_GRID_RANK names reports a grid twice as wide, as a host of
// other arithmetic would.
void skew_grid(RankCensus* census, int32_t rank);

/*
** The benchmark's clock (seconds_since_start: whole milliseconds since start-up) running
** VANT_MPI_TEST_CLOCK_SPEED times fast (a whole number; unset or not one: its own speed), so a
** whole run under test takes seconds. Only the measurement reads it: the MPI library keeps the
** real time for its own timers and waits.
*/
double sped_up_seconds_since_start();

#endif
