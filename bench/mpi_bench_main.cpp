// The MPI benchmark program: rank 0 times the coordinated timed run, every other rank serves it.
#include <benchmark/benchmark.h>
#include <mpi.h>

#include "coordination.h"
#include "coordination_bench.h"
#include "mpi_start.h"
#include "workspace.h"

namespace {
// Rank 0: runs the benchmarks the arguments select, then ends the other ranks' loops.
int lead(ClusterJob* job, int32_t ranks, int* argc, char** argv) {
  benchmark::Initialize(argc, argv);
  const bool bad_arguments = benchmark::ReportUnrecognizedArguments(*argc, argv);
  if (!bad_arguments) {
    register_coordination_benchmarks(job, ranks);
    benchmark::RunSpecifiedBenchmarks();
    print_coordination_verdict(stdout);
  }
  benchmark::Shutdown();
  end_timed_runs(job);  // on every path: the other ranks wait for it
  return bad_arguments ? 1 : 0;
}
}  // namespace

int main(int argc, char** argv) {
  int rank = 0;
  int ranks = 1;
  if (!start_mpi(&argc, &argv, "vant_mpi_bench", &rank, &ranks)) return 1;
  ClusterJob job{MPI_COMM_WORLD, rank, {}};
  set_up_rank_run(&job, 1, nullptr, nullptr);  // one unbound copy per rank

  int status = 0;
  if (rank == 0) {
    status = lead(&job, ranks, &argc, argv);
  } else {
    serve_timed_runs(&job, &DEFAULT_WIDTH, &DEFAULT_HEIGHT, &DEFAULT_MAX_WHOLE);
  }
  MPI_Finalize();
  return status;
}
