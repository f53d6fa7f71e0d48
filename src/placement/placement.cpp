// Placement of the copies of a P-copy run on the machine's hardware threads, and their binding.
#include "placement.h"

#include <hwloc.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

namespace {
using Core = std::vector<hwloc_obj_t>;  // the usable hardware threads of one core, in order

// Appends to threads every usable hardware thread at or below obj, in logical order.
void usable_threads(hwloc_obj_t obj, hwloc_const_cpuset_t allowed, Core* threads) {
  if (obj->type == HWLOC_OBJ_PU) {
    if (hwloc_bitmap_isset(allowed, obj->os_index)) threads->push_back(obj);
    return;
  }
  for (hwloc_obj_t child = obj->first_child; child != nullptr; child = child->next_sibling) {
    usable_threads(child, allowed, threads);
  }
}

/*
** The cores at or below obj that hold a usable hardware thread, in spreading order: the
** branches of each object are taken in turn, one core from each, until all are used. A
** hardware thread without a core above it counts as a core of its own.
*/
std::vector<Core> spread_cores(hwloc_obj_t obj, hwloc_const_cpuset_t allowed) {
  if (obj->type == HWLOC_OBJ_CORE || obj->type == HWLOC_OBJ_PU) {
    Core core;
    usable_threads(obj, allowed, &core);
    if (core.empty()) return {};
    return {core};
  }
  std::vector<std::vector<Core>> branches;
  size_t longest = 0;
  for (hwloc_obj_t child = obj->first_child; child != nullptr; child = child->next_sibling) {
    std::vector<Core> branch = spread_cores(child, allowed);
    if (branch.empty()) continue;
    if (branch.size() > longest) longest = branch.size();
    branches.push_back(branch);
  }
  std::vector<Core> cores;
  for (size_t turn = 0; turn < longest; ++turn) {
    for (const std::vector<Core>& branch : branches) {
      if (turn < branch.size()) cores.push_back(branch[turn]);
    }
  }
  return cores;
}

// Logical index of pu's ancestor of type, or -1 when it has none.
int32_t ancestor_index(hwloc_topology_t topology, hwloc_obj_type_t type, hwloc_obj_t pu) {
  const hwloc_obj_t ancestor = hwloc_get_ancestor_obj_by_type(topology, type, pu);
  return ancestor == nullptr ? -1 : static_cast<int32_t>(ancestor->logical_index);
}

// Logical index of the first NUMA node local to pu, or -1 when none is.
int32_t local_numa_index(hwloc_topology_t topology, hwloc_obj_t pu) {
  const int count = hwloc_get_nbobjs_by_type(topology, HWLOC_OBJ_NUMANODE);
  for (int i = 0; i < count; ++i) {
    const hwloc_obj_t node = hwloc_get_obj_by_type(topology, HWLOC_OBJ_NUMANODE, i);
    if (hwloc_bitmap_isset(node->cpuset, pu->os_index)) return static_cast<int32_t>(i);
  }
  return -1;
}

// A copy on pu, with pu's core, package and NUMA node.
PlacedCopy placed_on(hwloc_topology_t topology, hwloc_obj_t pu) {
  const int32_t core = ancestor_index(topology, HWLOC_OBJ_CORE, pu);
  return PlacedCopy{static_cast<int32_t>(pu->os_index),
                    core >= 0 ? core : static_cast<int32_t>(pu->logical_index),
                    ancestor_index(topology, HWLOC_OBJ_PACKAGE, pu),
                    local_numa_index(topology, pu)};
}

// Fills in the cores, hardware threads, packages and NUMA nodes the plan's copies occupy.
void count_used(Placement* placement) {
  std::set<int32_t> cores, packages, numa_nodes;  // -1 (none known) counts as one
  for (const PlacedCopy& copy : placement->copies) {
    cores.insert(copy.core_index);
    packages.insert(copy.package_index);
    numa_nodes.insert(copy.numa_index);
  }
  placement->threads_used = static_cast<int32_t>(placement->copies.size());
  placement->cores_used = static_cast<int32_t>(cores.size());
  placement->packages_used = static_cast<int32_t>(packages.size());
  placement->numa_nodes_used = static_cast<int32_t>(numa_nodes.size());
}

// A refused plan; its caller writes the message.
Placement refused() {
  return Placement{PLACEMENT_REFUSED, {}, {}, 0, 0, 0, 0};
}
}  // namespace

Placement plan_placement(hwloc_topology_t topology, int32_t copies, hwloc_const_cpuset_t usable) {
  Placement placement = refused();
  const hwloc_bitmap_t allowed = hwloc_bitmap_dup(hwloc_topology_get_allowed_cpuset(topology));
  if (allowed == nullptr) {
    std::snprintf(placement.message, sizeof placement.message, "No memory to place the copies");
    return placement;
  }
  if (usable != nullptr) hwloc_bitmap_and(allowed, allowed, usable);
  const std::vector<Core> cores = spread_cores(hwloc_get_root_obj(topology), allowed);
  hwloc_bitmap_free(allowed);
  size_t threads_per_core = 0;
  int32_t available = 0;
  for (const Core& core : cores) {
    if (core.size() > threads_per_core) threads_per_core = core.size();
    available += static_cast<int32_t>(core.size());
  }
  if (copies < 1 || copies > available) {
    std::snprintf(placement.message, sizeof placement.message,
                  copies < 1 ? "The number of copies must be at least 1, not %d"
                             : "%d copies were asked for, but this process may use only %d "
                               "hardware thread%s",
                  copies, available, available == 1 ? "" : "s");
    return placement;
  }

  // Every core's first thread in spreading order, then every core's second, and so on.
  placement.status = PLACEMENT_OK;
  const auto wanted = static_cast<size_t>(copies);
  for (size_t slot = 0; slot < threads_per_core && placement.copies.size() < wanted; ++slot) {
    for (size_t c = 0; c < cores.size() && placement.copies.size() < wanted; ++c) {
      if (slot < cores[c].size()) placement.copies.push_back(placed_on(topology, cores[c][slot]));
    }
  }
  count_used(&placement);
  return placement;
}

int32_t usable_cores(hwloc_topology_t topology, hwloc_const_cpuset_t usable) {
  int32_t cores = 0;
  hwloc_obj_t core = nullptr;
  while ((core = hwloc_get_next_obj_by_type(topology, HWLOC_OBJ_CORE, core)) != nullptr) {
    if (hwloc_bitmap_intersects(core->cpuset, usable)) ++cores;
  }
  return cores > 0 ? cores : hwloc_bitmap_weight(usable);
}

Placement placement_share(const Placement& whole, int32_t first, int32_t count) {
  Placement share{whole.status, {}, {}, 0, 0, 0, 0};
  std::snprintf(share.message, sizeof share.message, "%s", whole.message);
  const auto begin = whole.copies.begin() + first;
  share.copies.assign(begin, begin + count);
  count_used(&share);
  return share;
}

hwloc_bitmap_t usable_cpuset(hwloc_topology_t topology) {
  const hwloc_bitmap_t usable = hwloc_bitmap_alloc();
  if (usable == nullptr) return nullptr;
  if (hwloc_get_cpubind(topology, usable, HWLOC_CPUBIND_PROCESS) != 0) {
    hwloc_bitmap_free(usable);
    return nullptr;
  }
  hwloc_bitmap_and(usable, usable, hwloc_topology_get_allowed_cpuset(topology));
  return usable;
}

int bind_to_placement(const void* context, int32_t copy) {
  const auto* binding = static_cast<const PlacementBinding*>(context);
  const std::vector<PlacedCopy>& copies = binding->placement->copies;
  if (copy < 0 || static_cast<size_t>(copy) >= copies.size()) return EINVAL;
  const hwloc_bitmap_t set = hwloc_bitmap_alloc();
  if (set == nullptr) return ENOMEM;
  hwloc_bitmap_only(set, static_cast<unsigned>(copies[static_cast<size_t>(copy)].pu_os_index));
  errno = 0;
  const int result = hwloc_set_cpubind(binding->topology, set, HWLOC_CPUBIND_THREAD);
  const int error = result == 0 ? 0 : (errno != 0 ? errno : EINVAL);  // never report success
  hwloc_bitmap_free(set);
  return error;
}

void bind_refusal_text(const Placement& placement, int32_t copy, int error, char* text,
                       int32_t size) {
  const bool planned = copy >= 0 && static_cast<size_t>(copy) < placement.copies.size();
  const int32_t pu = planned ? placement.copies[static_cast<size_t>(copy)].pu_os_index : -1;
  std::snprintf(text, static_cast<size_t>(size),
                "Copy %d could not be bound to hardware thread %d (%s); it ran unbound", copy, pu,
                std::strerror(error));
}
