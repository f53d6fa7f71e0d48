// Cache sizes to mark on the chart: from the command line, or read from this machine.
#ifndef VANT_PLOT_CACHE_SIZES_H
#define VANT_PLOT_CACHE_SIZES_H

#include "cache_marks.h"

// Reads "NAME=SIZE[,NAME=SIZE...]" such as "L1=48K,L2=1M,L3=32M" (names of letters and digits,
// sizes as parse_size reads them). Returns false, with caches unspecified, on any other text.
bool parse_cache_list(const char* text, CacheList* caches);

// Reads the data and unified caches that sysfs lists under directory (index0, index1, ...,
// each with the files level, type and size), naming them "L<level>". Returns whether it
// found any.
bool read_sysfs_caches(const char* directory, CacheList* caches);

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
