// The table of kernels under test, with the clang++ build of the program's kernel when there is
// one.
#include "kernels.h"

#include "plain_kernel.h"

#ifdef VANT_BENCH_CLANG_KERNEL
// src/measure/kernel.cpp again, built by clang++ with its symbol renamed (bench/CMakeLists.txt).
double clang_integrate(const double* grid_width, const double* grid_height, const double* max_whole,
                       const int32_t* n, Subinterval* subintervals, double* error_queue,
                       int32_t* index_queue, RunStatus* status);
#endif

namespace {
constexpr NamedKernel KERNELS[] = {{"kernel", hierarchical_integrate},
#ifdef VANT_BENCH_CLANG_KERNEL
                                   {"kernel_clang", clang_integrate},
#endif
                                   {"plain", plain_integrate}};
}  // namespace

std::span<const NamedKernel> benchmarked_kernels() {
  return KERNELS;
}
