// The entry point of vant-mpi: MPI started, then its shell on the real streams.
#include <mpi.h>

#include <cstdint>
#include <cstdio>

#include "clock.h"
#include "cluster_shell.h"
#include "mpi_start.h"
#include "standard_streams.h"
#ifdef VANT_MPI_TEST_HOOKS
#include "test_hooks.h"
#endif

namespace {
#ifdef VANT_MPI_TEST_HOOKS
constexpr auto ADJUST_CENSUS = skew_grid;
constexpr ClockFn MEASUREMENT_CLOCK = sped_up_seconds_since_start;
#else
constexpr void (*ADJUST_CENSUS)(RankCensus*, int32_t) = nullptr;
constexpr ClockFn MEASUREMENT_CLOCK = seconds_since_start;
#endif
}  // namespace

int main(int argc, char** argv) {
  int rank = 0;
  int ranks = 1;
  // Before MPI opens its sockets and files, any of which could take the console's place.
  if (!open_standard_streams()) return 1;
  if (!start_mpi(&argc, &argv, "vant-mpi", &rank, &ranks)) return 1;
  ClusterJob job{MPI_COMM_WORLD, rank, {}, MEASUREMENT_CLOCK};
  ClusterProgram program{&job, ranks, ADJUST_CENSUS};
  const ProgramShell shell = cluster_shell(&program);
  const int status = run_program(argc, argv, &shell, stdout, stderr);
  MPI_Finalize();
  return status;
}
