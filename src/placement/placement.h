// Where the copies of a P-copy run go: one hardware thread each, spread down the machine's tree.
#ifndef VANT_PLACEMENT_PLACEMENT_H
#define VANT_PLACEMENT_PLACEMENT_H

#include <hwloc.h>

#include <cstdint>
#include <vector>

// The hardware thread one copy runs on. Its os index is also the whole cpuset its thread binds
// to: a set holding that one thread.
struct PlacedCopy {
  int32_t pu_os_index;    // the operating system's number of the hardware thread
  int32_t core_index;     // logical index of its core (of the thread itself where no core is known)
  int32_t package_index;  // logical index of its package, -1 where none is known
  int32_t numa_index;     // logical index of its local NUMA node, -1 where none is known
};

enum PlacementStatus : int32_t { PLACEMENT_OK = 0, PLACEMENT_REFUSED = 1 };

constexpr int32_t PLACEMENT_MESSAGE_SIZE = 160;

// A plan for P copies and how much of the machine it uses.
struct Placement {
  PlacementStatus status;
  char message[PLACEMENT_MESSAGE_SIZE];  // why the plan was refused; empty when it was not
  std::vector<PlacedCopy> copies;        // copy k runs on copies[k]
  int32_t cores_used;
  int32_t threads_used;
  int32_t packages_used;
  int32_t numa_nodes_used;
};

/*
** Places copies on the hardware threads of topology that are allowed and in usable (null: all
** allowed ones): every core gets one copy before any core gets a second, and at each level of
** the tree (packages, NUMA groups, shared caches) the copies go round the branches in turn, so
** copies per package and per NUMA node differ by at most one on a symmetric machine. A count
** below 1 or above the usable hardware threads gives PLACEMENT_REFUSED with a one-line message
** and no copies. Only reads its arguments.
*/
Placement plan_placement(hwloc_topology_t topology, int32_t copies, hwloc_const_cpuset_t usable);

// Cores of topology holding at least one thread of usable; the threads of usable where no core
// is known.
int32_t usable_cores(hwloc_topology_t topology, hwloc_const_cpuset_t usable);

/*
** Copies first to first + count - 1 of whole (a plan that holds them), as a plan of their own:
** copy k of the share is copy first + k of whole, and the counts are those of the share.
*/
Placement placement_share(const Placement& whole, int32_t first, int32_t count);

/*
** The hardware threads this process may run on: those of topology that are allowed (a cgroup's
** CPU set) and in the process's CPU binding (taskset, sched_setaffinity). Returns a set that
** the caller frees with hwloc_bitmap_free, or null when the binding cannot be read.
*/
hwloc_bitmap_t usable_cpuset(hwloc_topology_t topology);

// What a binder needs: the topology to bind through and the plan.
struct PlacementBinding {
  hwloc_topology_t topology;
  const Placement* placement;
};

/*
** Binds the calling thread to the hardware thread planned for copy; context is a
** PlacementBinding. Returns 0, or the errno value of the refusal.
*/
int bind_to_placement(const void* context, int32_t copy);

/*
** Writes into text (size bytes, always terminated) one line without its newline that says
** copy could not be bound to its planned hardware thread, why (error, an errno value), and
** that it ran unbound.
*/
void bind_refusal_text(const Placement& placement, int32_t copy, int error, char* text,
                       int32_t size);

#endif
