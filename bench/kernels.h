// The kernels the benchmark compares: the program's, its clang++ build when present, the plain one.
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
** The program's kernel as built by the project's compiler ("kernel"), the same source built by
** clang++ when the build found it ("kernel_clang"), and the plain rendering ("plain"), in that
** order. The plain one is last, so every other entry can be checked against it.
*/
std::span<const NamedKernel> benchmarked_kernels();

#endif
