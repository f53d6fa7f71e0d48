// What the machine is: its topology loaded, and its processor model, counts of its parts and its
// caches, as a record and a line.
#ifndef VANT_PLACEMENT_TOPOLOGY_H
#define VANT_PLACEMENT_TOPOLOGY_H

#include <hwloc.h>

#include <cstdint>

constexpr int32_t TOPOLOGY_MODEL_MAX = 64;    // characters of the model name kept
constexpr int32_t TOPOLOGY_CACHE_LEVELS = 5;  // L1 to L5
constexpr int32_t TOPOLOGY_TEXT_SIZE = 400;   // room for the longest line and its terminator

// One level of data (or unified) cache, as its first cache of that level shows it.
struct CacheLevel {
  int32_t level;        // 1 for L1 and so on
  bool data_only;       // a data cache beside an instruction cache (L1d), not a unified one
  uint64_t size_bytes;  // of one cache
  int32_t shared_by;    // hardware threads that share one cache
  int32_t count;        // caches of this level in the machine
};

struct TopologyDescription {
  char model[TOPOLOGY_MODEL_MAX + 1];  // printable ASCII, single spaces, "unknown" when not known
  int32_t packages;
  int32_t numa_nodes;
  int32_t cores;    // the hardware threads where no core is known
  int32_t threads;  // hardware threads (processing units)
  int32_t cache_count;
  CacheLevel caches[TOPOLOGY_CACHE_LEVELS];  // the first cache_count, from L1 up
};

/*
** Loads the machine's topology into *topology. Returns false after writing a one-line reason
** (without newline) into message when it cannot be read.
*/
bool load_machine_topology(hwloc_topology_t* topology, char* message, int32_t size);

/*
** Describes topology: the processor model from the first package's (or else the machine's)
** "CPUModel" information, the number of packages, NUMA nodes, cores and hardware threads, and
** each level of data or unified cache. Only reads topology.
*/
TopologyDescription describe_topology(hwloc_topology_t topology);

/*
** Writes description into text (size bytes, always terminated) as one ASCII line without a
** newline: "packages=P numa=N cores=C threads=T", then " L1d=BYTES/SHARERS", " L2=...", ...
** for each cache level, then " model=" and the model, which runs to the end of the line.
*/
void topology_text(const TopologyDescription& description, char* text, int32_t size);

// Copies name into model as printable ASCII: other bytes become spaces, runs of spaces one,
// none at either end, at most TOPOLOGY_MODEL_MAX characters; "unknown" for null or empty.
void sanitize_model(const char* name, char* model);

#endif
