// The entry point of vant-mpi: MPI started, then its shell on the real streams.
#include <mpi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "cluster_shell.h"
#include "mpi_start.h"

namespace {
#ifdef VANT_MPI_TEST_HOOKS
// Tests only: the rank that VANT_MPI_TEST_SKEW_GRID_RANK names behaves as a host of other
// arithmetic.
void skew_grid(RankCensus* census, int32_t rank) {
  const char* skewed = std::getenv("VANT_MPI_TEST_SKEW_GRID_RANK");
  if (skewed != nullptr && std::atoi(skewed) == rank) census->grid.width *= 2;
}
constexpr auto ADJUST_CENSUS = skew_grid;
#else
constexpr void (*ADJUST_CENSUS)(RankCensus*, int32_t) = nullptr;
#endif
}  // namespace

int main(int argc, char** argv) {
  int rank = 0;
  int ranks = 1;
  if (!start_mpi(&argc, &argv, "vant-mpi", &rank, &ranks)) return 1;
  ClusterJob job{MPI_COMM_WORLD, rank, {}};
  ClusterProgram program{&job, ranks, ADJUST_CENSUS};
  const ProgramShell shell = cluster_shell(&program);
  const int status = run_program(argc, argv, &shell, stdout, stderr);
  MPI_Finalize();
  return status;
}
