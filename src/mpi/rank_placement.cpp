// Where a rank's copies go: the host's ranks that share threads, and the share each one takes.
#include "rank_placement.h"

#include <mpi.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {
// Settles how many copies each rank runs and where they go, with the whole job taking part at
// once. place_rank_copies hands place_process_copies two callbacks: find_shared_threads compares
// notes among the ranks of one host, fewest_copies among all ranks of the job. Each rank that
// could not place its copies then writes a refusal, and rank 0 gathers them and prints the first.
// These exchanges are collective, so every rank has to make the same calls in the same order, or
// the others wait for it forever.
constexpr int32_t REFUSAL_SIZE = 512;  // a refusal line: two host-sized texts fit

// The usable threads of this rank as hwloc's list text ("0-3,8"); empty when unknown.
std::string usable_text(hwloc_const_cpuset_t usable) {
  char* text = nullptr;
  // hwloc allocates the text, so it is copied and freed here. A failure gives an empty text
  // instead of an early exit, so the rank still joins the gathering that follows.
  if (hwloc_bitmap_list_asprintf(&text, usable) < 0) return "";
  std::string kept = text;
  std::free(text);
  return kept;
}

// Every rank's text of its host, in rank order, gathered over host (the host's ranks).
std::vector<std::string> host_texts(const ClusterJob* job, MPI_Comm host, const std::string& mine) {
  int ranks = 1;
  check_mpi(job, MPI_Comm_size(host, &ranks), "the census of a host");
  int length = static_cast<int>(mine.size());
  std::vector<int> lengths(static_cast<size_t>(ranks));
  // The texts differ in length, and MPI_Allgatherv needs every length and offset beforehand, so
  // the lengths travel first.
  check_mpi(job, MPI_Allgather(&length, 1, MPI_INT, lengths.data(), 1, MPI_INT, host),
            "the census of a host");
  std::vector<int> offsets(lengths.size());
  int total = 0;
  for (size_t i = 0; i < lengths.size(); ++i) {
    // Lengths 3, 5 and 3 give offsets 0, 3 and 8 and a total of 11.
    offsets[i] = total;
    total += lengths[i];
  }
  std::string all(static_cast<size_t>(total), '\0');
  check_mpi(job,
            MPI_Allgatherv(mine.data(), length, MPI_CHAR, all.data(), lengths.data(),
                           offsets.data(), MPI_CHAR, host),
            "the census of a host");
  std::vector<std::string> texts;
  for (size_t i = 0; i < lengths.size(); ++i)
    texts.push_back(all.substr(static_cast<size_t>(offsets[i]), static_cast<size_t>(lengths[i])));
  return texts;
}

// The ranks of this rank's host that share its threads (a ThreadSharing's find; context: the job).
SharedThreads find_shared_threads(void* context, hwloc_const_cpuset_t usable) {
  const auto* job = static_cast<const ClusterJob*>(context);
  MPI_Comm host = MPI_COMM_NULL;
  check_mpi(job,
            MPI_Comm_split_type(job->comm, MPI_COMM_TYPE_SHARED, job->rank, MPI_INFO_NULL, &host),
            "the census of a host");
  int local_rank = 0;
  check_mpi(job, MPI_Comm_rank(host, &local_rank), "the census of a host");
  const SharedThreads shared =
      shared_threads(host_texts(job, host, usable_text(usable)), local_rank);
  MPI_Comm_free(&host);
  return shared;
}

// The fewest copies any rank offers (a ThreadSharing's fewest; context: the job).
int32_t fewest_copies(void* context, int32_t copies) {
  const auto* job = static_cast<const ClusterJob*>(context);
  int32_t fewest = copies;
  check_mpi(job, MPI_Allreduce(&copies, &fewest, 1, MPI_INT32_T, MPI_MIN, job->comm),
            "the placement of the copies");
  return fewest;
}
}  // namespace

std::string placement_refusal_text(int32_t rank, const char* host, int32_t threads,
                                   SharedThreads shared, int32_t copies) {
  char sharing[64] = "";
  // processes counts this rank too, hence the minus one: 2 gives ", shared with 1 other rank", and
  // 1 leaves the text empty.
  if (shared.processes > 1)
    std::snprintf(sharing, sizeof sharing, ", shared with %d other rank%s", shared.processes - 1,
                  shared.processes == 2 ? "" : "s");
  char line[REFUSAL_SIZE];
  std::snprintf(line, sizeof line,
                "vant-mpi: rank %d on host %s may use %d hardware thread%s%s: too few for %d "
                "cop%s%s (see mpirun's --bind-to)\n",
                rank, host, threads, threads == 1 ? "" : "s", sharing, copies,
                copies == 1 ? "y" : "ies", shared.processes > 1 ? " each" : "");
  return line;
}

int32_t place_rank_copies(ClusterJob* job, hwloc_topology_t topology, const char* host,
                          int32_t copies, Placement* placement, FILE* err) {
  const ThreadSharing sharing{find_shared_threads, fewest_copies, job};
  ProcessPlacement placed = place_process_copies(topology, copies, &sharing);
  *placement = std::move(placed.placement);
  // An empty refusal means the copies were placed. The buffer has the same fixed size on every
  // rank because MPI_Gather takes equal pieces.
  char refusal[REFUSAL_SIZE] = "";
  if (placement->status != PLACEMENT_OK) {
    const std::string line =
        placement_refusal_text(job->rank, host, placed.threads, placed.shared, placed.copies);
    std::snprintf(refusal, sizeof refusal, "%s", line.c_str());
  }

  int ranks = 1;
  check_mpi(job, MPI_Comm_size(job->comm, &ranks), "the placement of the copies");
  std::vector<char> refusals(job->rank == 0 ? static_cast<size_t>(ranks) * REFUSAL_SIZE : 1);
  check_mpi(job,
            MPI_Gather(refusal, REFUSAL_SIZE, MPI_CHAR, refusals.data(), REFUSAL_SIZE, MPI_CHAR, 0,
                       job->comm),
            "the placement of the copies");
  // A rank that placed its own copies must still learn of another's refusal, so that all return
  // the count or all return 0.
  if (!any_rank(job, refusal[0] != '\0', "the placement of the copies")) return placed.copies;
  // Other ranks skip the loop through its condition and return 0 as well.
  for (int rank = 0; job->rank == 0 && rank < ranks; ++rank) {
    const char* line = refusals.data() + static_cast<size_t>(rank) * REFUSAL_SIZE;
    if (line[0] == '\0') continue;
    std::fputs(line, err);
    break;
  }
  return 0;
}
