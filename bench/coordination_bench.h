// The benchmark of joining a timed run to other MPI ranks, run by rank 0.
#ifndef VANT_BENCH_COORDINATION_BENCH_H
#define VANT_BENCH_COORDINATION_BENCH_H

#include <cstdint>
#include <cstdio>

#include "coordination.h"

/*
** Registers the coordinated timed run of job (one copy per rank, every other rank serving it)
** beside the same timed run made here alone. job must outlive the benchmarks' run.
*/
void register_coordination_benchmarks(ClusterJob* job, int32_t ranks);

/*
** Prints to out one line on the last measurement: the coordination's cost per timed run and per
** trial, that cost as a percentage of a 0.75 s trial, and whether it is under 1 %. Prints
** nothing when the benchmark did not run (filtered out, or skipped on an error).
*/
void print_coordination_verdict(FILE* out);

#endif
