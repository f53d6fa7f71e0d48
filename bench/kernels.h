// The kernels the benchmark compares: the program's, its build by each compiler, the plain one.
#ifndef VANT_BENCH_KERNELS_H
#define VANT_BENCH_KERNELS_H

#include <cstdint>
#include <span>

#include "workspace.h"

// One kernel under test and the name its benchmarks carry.
struct NamedKernel {
  const char* name;
  KernelFn kernel;
};

/*
** The program's kernel as the program links it ("kernel"), the same source built by g++
** ("kernel_gxx") and by clang++ ("kernel_clang") when the build has them, and the plain
** rendering ("plain"), in that order. Every entry but the plain one is checked against it.
*/
std::span<const NamedKernel> benchmarked_kernels();

#endif
