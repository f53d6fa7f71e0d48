// The benchmark program: checks the kernels agree, then times them.
#include <benchmark/benchmark.h>

#include "agreement.h"
#include "kernel_bench.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  check_kernels_agree();
  register_kernel_benchmarks();
  register_timed_run_benchmarks();
  register_copies_benchmarks();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
