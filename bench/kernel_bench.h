// Registration of the benchmark families.
#ifndef VANT_BENCH_KERNEL_BENCH_H
#define VANT_BENCH_KERNEL_BENCH_H

// Registers, for each benchmarked count, the program's kernel and the plain one side by side.
void register_kernel_benchmarks();

// Registers timed_run against a bare loop of the same kernel calls, at small counts.
void register_timed_run_benchmarks();

#endif
