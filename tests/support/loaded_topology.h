// A hwloc topology for the length of a test: a synthetic machine, or this one.
#ifndef VANT_TESTS_LOADED_TOPOLOGY_H
#define VANT_TESTS_LOADED_TOPOLOGY_H

#include <hwloc.h>

/*
** A loaded topology, destroyed with its holder: the synthetic machine that synthetic describes
** (as hwloc_topology_set_synthetic reads it), or this machine for null, loaded with hwloc's
** topology flags. t is null when hwloc refuses the description or the load.
*/
struct LoadedTopology {
  hwloc_topology_t t = nullptr;

  explicit LoadedTopology(const char* synthetic, unsigned long flags = 0) {
    if (hwloc_topology_init(&t) != 0) {
      t = nullptr;
      return;
    }
    if (hwloc_topology_set_flags(t, flags) != 0 ||
        (synthetic != nullptr && hwloc_topology_set_synthetic(t, synthetic) != 0) ||
        hwloc_topology_load(t) != 0) {
      hwloc_topology_destroy(t);
      t = nullptr;
    }
  }
  ~LoadedTopology() {
    if (t != nullptr) hwloc_topology_destroy(t);
  }
  LoadedTopology(const LoadedTopology&) = delete;
  LoadedTopology& operator=(const LoadedTopology&) = delete;

  // Hands the topology to a new owner, which destroys it.
  hwloc_topology_t release() {
    const hwloc_topology_t kept = t;
    t = nullptr;
    return kept;
  }
};

#endif
