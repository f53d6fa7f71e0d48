// Cache sizes to mark on the chart: from the command line, or read from this machine.
#ifndef VANT_PLOT_CACHE_SIZES_H
#define VANT_PLOT_CACHE_SIZES_H

#include <cstddef>
#include <cstdint>

constexpr int32_t CACHE_CAPACITY = 8;
constexpr int32_t CACHE_NAME_CAPACITY = 16;

struct CacheMarker {
  char name[CACHE_NAME_CAPACITY];  // such as "L2"
  int64_t bytes;
  int32_t sharing;  // the cores that share one such cache; 0 when not known
};

struct CacheList {
  CacheMarker markers[CACHE_CAPACITY];
  int32_t count;
};

// Reads "NAME=SIZE[,NAME=SIZE...]" such as "L1=48K,L2=1M,L3=32M" (names of letters and digits,
// sizes as parse_size reads them). Returns false, with caches unspecified, on any other text.
bool parse_cache_list(const char* text, CacheList* caches);

// Reads the data and unified caches that sysfs lists under directory (index0, index1, ...,
// each with the files level, type and size), naming them "L<level>". Returns whether it
// found any.
bool read_sysfs_caches(const char* directory, CacheList* caches);

// The text that follows a cache's size: " per core", " per N cores", or nothing when the sharing
// is not known. Returns text.
const char* sharing_text(const CacheMarker& marker, char* text, int32_t capacity);

// Room for the longest cache_text: a name, a size such as "1023.5 KiB" and the widest sharing.
constexpr size_t CACHE_TEXT_CAPACITY = CACHE_NAME_CAPACITY + 64;

// Writes the cache as people name it: its name, size and sharing, "L2 1 MiB per core".
void cache_text(const CacheMarker& marker, char* text, size_t capacity);

#ifdef VANT_HAVE_HWLOC
#include <hwloc.h>

// The first data or unified cache of each level L1 to L5 in topology, with the number of cores
// that share one. Returns whether it found any.
bool read_hwloc_caches(hwloc_topology_t topology, CacheList* caches);
#endif

// This machine's cache sizes: from hwloc in a build with it (the data or unified cache of each
// level, L1 being the data cache), else from sysfs for the first processor where present, else
// from sysconf. Returns the name of the source used ("hwloc", "sysfs" or "sysconf"), or
// nullptr when none told anything.
using CacheProbeFn = const char* (*)(CacheList* caches);
const char* probe_machine_caches(CacheList* caches);

#endif
