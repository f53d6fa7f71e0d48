// The table of kernels under test, with the program's kernel from each compiler at hand.
#include "kernels.h"

#include "plain_kernel.h"

// src/kernel/kernel.cpp again, built by g++ and by clang++ under other names (CMakeLists.txt).
double gxx_integrate(const double*, const double*, const double*, const int32_t*, Subinterval*,
                     double*, int32_t*, RunStatus*);
double clang_integrate(const double*, const double*, const double*, const int32_t*, Subinterval*,
                       double*, int32_t*, RunStatus*);

namespace {
constexpr NamedKernel KERNELS[] = {{"kernel", hierarchical_integrate},
#ifdef VANT_BENCH_GXX_KERNEL
                                   {"kernel_gxx", gxx_integrate},
#endif
#ifdef VANT_BENCH_CLANG_KERNEL
                                   {"kernel_clang", clang_integrate},
#endif
                                   {"plain", plain_integrate}};
}  // namespace

std::span<const NamedKernel> benchmarked_kernels() {
  return KERNELS;
}
