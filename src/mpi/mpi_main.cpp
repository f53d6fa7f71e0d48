// The entry point of vant-mpi: options, the ranks' census, then rank 0's dialogue and the workers.
#include <hwloc.h>
#include <mpi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "census.h"
#include "coordination.h"
#include "flow.h"
#include "interrupt.h"
#include "mpi_options.h"
#include "mpi_start.h"
#include "precision.h"
#include "probe.h"
#include "rank_placement.h"
#include "results_file.h"
#include "topology.h"

namespace {
// This rank's host, quiet probe and machine.
RankCensus own_census(int32_t rank, hwloc_topology_t topology) {
  RankCensus census{};
  set_census_host(&census, host_name().c_str());
  FILE* quiet = std::fopen("/dev/null", "w");
  census.grid = probe_arithmetic(quiet != nullptr ? quiet : stderr);
  if (quiet != nullptr) std::fclose(quiet);
#ifdef VANT_MPI_TEST_HOOKS  // tests only: this rank behaves as a host of other arithmetic
  const char* skewed = std::getenv("VANT_MPI_TEST_SKEW_GRID_RANK");
  if (skewed != nullptr && std::atoi(skewed) == rank) census.grid.width *= 2;
#else
  (void)rank;
#endif
  topology_text(describe_topology(topology), census.topology, TOPOLOGY_TEXT_SIZE);
  return census;
}

// Rank 0's whole run, the job described by census; returns its exit status.
int lead(ClusterJob* job, const std::vector<RankCensus>& census, const char* program_name) {
  const auto ranks = static_cast<int32_t>(census.size());
  const int32_t copies = job->run.setup.copies;
  const std::string console_line = cluster_console_line(census.data(), ranks, copies);
  const ClusterDescription cluster = cluster_description(census.data(), ranks, copies);
  const RunPlan plan{TimedRun{coordinated_timed_run, job}, ranks * copies, console_line.c_str(),
                     nullptr, &cluster};
  use_double_precision();
  install_interrupt_handler(RESULTS_FILE_NAME);
  install_termination_handler();
  const int status = run_vant(stdin, stdout, program_name, RESULTS_FILE_NAME, &plan, seconds_now);
  end_timed_runs(job);
  return status;
}

/*
** Every rank's part once the options are read: the census and its probe check, the placement of
** the copies, then rank 0's dialogue while the others serve. Returns this rank's exit status
** after every rank has reached the end.
*/
int run_job(ClusterJob* job, int32_t ranks, int32_t copies, hwloc_topology_t topology,
            const char* program_name) {
  use_double_precision();
  const RankCensus mine = own_census(job->rank, topology);
  std::vector<RankCensus> census(job->rank == 0 ? static_cast<size_t>(ranks) : 1);
  check_mpi(
      job,
      MPI_Gather(&mine, sizeof mine, MPI_BYTE, census.data(), sizeof mine, MPI_BYTE, 0, job->comm),
      "the census of the ranks");
  int32_t mismatch = job->rank == 0 ? first_grid_mismatch(census.data(), ranks) : -1;
  check_mpi(job, MPI_Bcast(&mismatch, 1, MPI_INT32_T, 0, job->comm), "the census of the ranks");
  if (mismatch >= 0) {
    if (job->rank == 0) std::fputs(grid_mismatch_text(census.data(), mismatch).c_str(), stderr);
    return 1;
  }

  Placement placement{};
  const int32_t placed = place_rank_copies(job, topology, mine.host, copies, &placement, stderr);
  if (placed == 0) return EXIT_BAD_ARGUMENT;
  set_up_rank_run(job, placed, topology, &placement);

  int status = 0;
  if (job->rank == 0) {
    status = lead(job, census, program_name);
  } else {
    serve_timed_runs(job, &mine.grid.width, &mine.grid.height, &mine.grid.max_whole);
  }
  check_mpi(job, MPI_Barrier(job->comm), "the end");  // every rank reaches the end together
  return status;
}
}  // namespace

int main(int argc, char** argv) {
  int rank = 0;
  int ranks = 1;
  if (!start_mpi(&argc, &argv, "vant-mpi", &rank, &ranks)) return 1;
  const MpiOptions options = parse_mpi_options(argc, argv);
  ClusterJob job{MPI_COMM_WORLD, rank, {}};

  // Every rank must agree to run: a bad word on any rank ends all before anything is written.
  if (any_rank(&job, options.action == ACTION_BAD_ARGUMENT, "the start")) {
    if (rank == 0) {
      if (options.action == ACTION_BAD_ARGUMENT) {
        print_mpi_bad_argument(stderr, options);
      } else {
        std::fputs("vant-mpi: another rank was given a bad argument\n", stderr);
      }
    }
    MPI_Finalize();
    return EXIT_BAD_ARGUMENT;
  }
  if (options.action != ACTION_RUN) {
    if (rank == 0 && options.action == ACTION_HELP) print_mpi_usage(stdout);
    if (rank == 0 && options.action == ACTION_VERSION)
      std::fputs("vant-mpi " VANT_VERSION "\n", stdout);
    MPI_Finalize();
    return 0;
  }

  hwloc_topology_t topology = nullptr;
  char message[PLACEMENT_MESSAGE_SIZE];
  if (!load_machine_topology(&topology, message, PLACEMENT_MESSAGE_SIZE)) topology = nullptr;
  if (any_rank(&job, topology == nullptr, "the start")) {
    if (rank == 0)
      std::fprintf(
          stderr, "vant-mpi: %s\n",
          topology == nullptr ? message : "another rank cannot read its machine's topology");
    if (topology != nullptr) hwloc_topology_destroy(topology);
    MPI_Finalize();
    return 1;
  }
  const int status = run_job(&job, ranks, options.copies, topology, argc > 0 ? argv[0] : nullptr);
  hwloc_topology_destroy(topology);
  MPI_Finalize();
  return status;
}
