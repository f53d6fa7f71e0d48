// Where a rank's copies go: the host's ranks that share threads, and the share each one takes.
#include "rank_placement.h"

#include <mpi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "options.h"

namespace {
constexpr int32_t REFUSAL_SIZE = 512;  // a refusal line: two host-sized texts fit

// The usable threads of this rank as hwloc's list text ("0-3,8"); empty when unknown.
std::string usable_text(hwloc_const_cpuset_t usable) {
  char* text = nullptr;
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
  check_mpi(job, MPI_Allgather(&length, 1, MPI_INT, lengths.data(), 1, MPI_INT, host),
            "the census of a host");
  std::vector<int> offsets(lengths.size());
  int total = 0;
  for (size_t i = 0; i < lengths.size(); ++i) {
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

// The ranks of this rank's host that share its threads.
SharedThreads find_shared_threads(const ClusterJob* job, hwloc_const_cpuset_t usable) {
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
}  // namespace

SharedThreads shared_threads(const std::vector<std::string>& sets, int32_t local_rank) {
  const std::string& mine = sets[static_cast<size_t>(local_rank)];
  SharedThreads shared{0, 0};
  for (size_t rank = 0; rank < sets.size(); ++rank) {
    if (sets[rank] != mine) continue;
    if (rank < static_cast<size_t>(local_rank)) ++shared.index;
    ++shared.ranks;
  }
  return shared;
}

int32_t copies_for_all(int32_t cores, SharedThreads shared) {
  return std::max(1, cores / shared.ranks);
}

Placement rank_placement(hwloc_topology_t topology, hwloc_const_cpuset_t usable,
                         SharedThreads shared, int32_t copies) {
  const Placement whole = plan_placement(topology, shared.ranks * copies, usable);
  if (whole.status != PLACEMENT_OK) return whole;
  return placement_share(whole, shared.index * copies, copies);
}

std::string placement_refusal_text(int32_t rank, const char* host, int32_t threads,
                                   SharedThreads shared, int32_t copies) {
  char sharing[64] = "";
  if (shared.ranks > 1)
    std::snprintf(sharing, sizeof sharing, ", shared with %d other rank%s", shared.ranks - 1,
                  shared.ranks == 2 ? "" : "s");
  char line[REFUSAL_SIZE];
  std::snprintf(line, sizeof line,
                "vant-mpi: rank %d on host %s may use %d hardware thread%s%s: too few for %d "
                "cop%s%s (see mpirun's --bind-to)\n",
                rank, host, threads, threads == 1 ? "" : "s", sharing, copies,
                copies == 1 ? "y" : "ies", shared.ranks > 1 ? " each" : "");
  return line;
}

int32_t place_rank_copies(const ClusterJob* job, hwloc_topology_t topology, const char* host,
                          int32_t copies, Placement* placement, FILE* err) {
  const hwloc_bitmap_t usable = usable_cpuset(topology);
  const hwloc_const_cpuset_t threads =
      usable != nullptr ? usable : hwloc_topology_get_allowed_cpuset(topology);
  const SharedThreads shared = find_shared_threads(job, threads);
  if (copies == COPIES_ALL) {
    const int32_t mine = copies_for_all(usable_cores(topology, threads), shared);
    check_mpi(job, MPI_Allreduce(&mine, &copies, 1, MPI_INT32_T, MPI_MIN, job->comm),
              "the placement of the copies");
  }
  *placement = rank_placement(topology, threads, shared, copies);
  char refusal[REFUSAL_SIZE] = "";
  if (placement->status != PLACEMENT_OK) {
    const std::string line =
        placement_refusal_text(job->rank, host, hwloc_bitmap_weight(threads), shared, copies);
    std::snprintf(refusal, sizeof refusal, "%s", line.c_str());
  }
  hwloc_bitmap_free(usable);

  int ranks = 1;
  check_mpi(job, MPI_Comm_size(job->comm, &ranks), "the placement of the copies");
  std::vector<char> refusals(job->rank == 0 ? static_cast<size_t>(ranks) * REFUSAL_SIZE : 1);
  check_mpi(job,
            MPI_Gather(refusal, REFUSAL_SIZE, MPI_CHAR, refusals.data(), REFUSAL_SIZE, MPI_CHAR, 0,
                       job->comm),
            "the placement of the copies");
  int refused_here = refusal[0] != '\0' ? 1 : 0;
  int refused = 0;
  check_mpi(job, MPI_Allreduce(&refused_here, &refused, 1, MPI_INT, MPI_LOR, job->comm),
            "the placement of the copies");
  if (refused == 0) return copies;
  for (int rank = 0; job->rank == 0 && rank < ranks; ++rank) {
    const char* line = refusals.data() + static_cast<size_t>(rank) * REFUSAL_SIZE;
    if (line[0] == '\0') continue;
    std::fputs(line, err);
    break;
  }
  return 0;
}
