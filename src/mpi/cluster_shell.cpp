// vant-mpi's shell: the ranks' census, the placement of their copies, rank 0's dialogue and the
// workers.
#include "cluster_shell.h"

#include <hwloc.h>
#include <mpi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "flow.h"
#include "interrupt.h"
#include "probe.h"
#include "rank_placement.h"
#include "topology.h"

namespace {
constexpr char USAGE[] =
    "Usage: mpirun -np R [--hostfile H] vant-mpi [--copies P | --copies all]\n"
    "       [-h | --help] [-V | --version]\n"
    "\n"
    "vant-mpi runs VANT's measurement on every rank of an MPI job at once, P copies per rank,\n"
    "and reports the job as one machine: each rate is R x P copies' work over the time of the\n"
    "slowest rank. Rank 0 holds the dialogue and writes VANT.results; the other ranks print\n"
    "nothing. The memory limit asked for applies to each rank.\n"
    "\n"
    "Options:\n"
    "  --copies P     copies of the kernel per rank, one thread each (1 to %d; default 1),\n"
    "                 or 'all' for one per core the rank may use. A rank's copies are bound\n"
    "                 inside the hardware threads mpirun bound it to (see its --bind-to),\n"
    "                 shared out with the ranks of its host bound to the same ones; more\n"
    "                 copies than those threads are refused.\n"
    "  -h, --help     print this text and exit\n"
    "  -V, --version  print the version and exit\n";

// This rank's host, quiet probe and machine.
RankCensus own_census(const ClusterProgram* program, hwloc_topology_t topology) {
  RankCensus census{};
  set_census_host(&census, host_name().c_str());
  FILE* quiet = std::fopen("/dev/null", "w");
  census.grid = probe_arithmetic(quiet != nullptr ? quiet : stderr);
  if (quiet != nullptr) std::fclose(quiet);
  if (program->adjust_census != nullptr) program->adjust_census(&census, program->job->rank);
  topology_text(describe_topology(topology), census.topology, TOPOLOGY_TEXT_SIZE);
  return census;
}

// Rank 0's whole run, the job described by census; returns its exit status.
int lead(ClusterJob* job, const std::vector<RankCensus>& census, const char* program_name) {
  const auto ranks = static_cast<int32_t>(census.size());
  const int32_t copies = job->run.setup.copies;
  const std::string console_line = cluster_console_line(census.data(), ranks, copies);
  const ClusterDescription cluster = cluster_description(census.data(), ranks, copies);
  SweepWatch watch;
  const ConditionsProbe probe = watch_this_machine(&watch);
  const RunPlan plan{TimedRun{coordinated_timed_run, job},
                     ranks * copies,
                     console_line.c_str(),
                     nullptr,
                     &cluster,
                     &probe};
  const int status = run_on_console(&plan, program_name, job->clock);
  end_timed_runs(job);
  return status;
}

/*
** Every rank's part once the topology is read: the census and its probe check, the placement of
** the copies, then rank 0's dialogue while the others serve. Returns this rank's exit status
** after every rank has reached the end.
*/
int run_job(const ClusterProgram* program, int32_t copies, hwloc_topology_t topology,
            const char* program_name) {
  ClusterJob* job = program->job;
  const RankCensus mine = own_census(program, topology);
  std::vector<RankCensus> census(job->rank == 0 ? static_cast<size_t>(program->ranks) : 1);
  check_mpi(
      job,
      MPI_Gather(&mine, sizeof mine, MPI_BYTE, census.data(), sizeof mine, MPI_BYTE, 0, job->comm),
      "the census of the ranks");
  int32_t mismatch = job->rank == 0 ? first_grid_mismatch(census.data(), program->ranks) : -1;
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
    install_interrupt_handler(nullptr);  // a SIGINT to this rank alone acts as on rank 0
    serve_timed_runs(job, &mine.grid.width, &mine.grid.height, &mine.grid.max_whole);
  }
  check_mpi(job, MPI_Barrier(job->comm), "the end");  // every rank reaches the end together
  return status;
}

// vant-mpi's run (a ProgramShell's; context: the ClusterProgram): the machine's topology on
// every rank, then the job.
int run_cluster(void* context, const ProgramOptions* options, const char* program_name) {
  const auto* program = static_cast<const ClusterProgram*>(context);
  ClusterJob* job = program->job;
  if (options->sweeps > 1) {  // every rank has the same command line, so each ends alike
    if (job->rank == 0)
      std::fputs(
          "vant-mpi: --sweeps is vant's alone for now: MPI starts the ranks once, and sweeps "
          "run in the same ranks are not made yet; run vant --sweeps on each machine\n",
          stderr);
    return EXIT_BAD_ARGUMENT;
  }
  const int32_t copies = options->copies;
  hwloc_topology_t topology = nullptr;
  char message[PLACEMENT_MESSAGE_SIZE];
  if (!load_machine_topology(&topology, message, PLACEMENT_MESSAGE_SIZE)) topology = nullptr;
  if (any_rank(job, topology == nullptr, "the start")) {
    if (job->rank == 0)
      std::fprintf(
          stderr, "vant-mpi: %s\n",
          topology == nullptr ? message : "another rank cannot read its machine's topology");
    if (topology != nullptr) hwloc_topology_destroy(topology);
    return 1;
  }
  const int status = run_job(program, copies, topology, program_name);
  hwloc_topology_destroy(topology);
  return status;
}

// The OR of bits over the ranks (a ProgramShell's any_process; context: the ClusterProgram).
uint32_t on_any_rank(void* context, uint32_t bits) {
  return any_rank_bits(static_cast<const ClusterProgram*>(context)->job, bits, "the start");
}
}  // namespace

ProgramShell cluster_shell(ClusterProgram* program) {
  return ProgramShell{"vant-mpi", USAGE,  program->job->rank == 0, on_any_rank, run_cluster,
                      program,    nullptr};
}
