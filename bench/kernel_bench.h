// Registration of the benchmark families.
#ifndef VANT_BENCH_KERNEL_BENCH_H
#define VANT_BENCH_KERNEL_BENCH_H

/*
** Registers, for each benchmarked count, every kernel of benchmarked_kernels() side by side,
** after calling each once at the largest count so that no first repetition pays for a cold start.
*/
void register_kernel_benchmarks();

// Registers timed_run against a bare loop of the same kernel calls, at small counts.
void register_timed_run_benchmarks();

#endif
