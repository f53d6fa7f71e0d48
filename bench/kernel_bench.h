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

/*
** Registers the P-copy timed run at 2^10, 2^17 and 2^22 per copy for P = 1 to the machine's
** cores, and a triad over arrays beyond the last cache that measures the memory bandwidth.
*/
void register_copies_benchmarks();

#endif
