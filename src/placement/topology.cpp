// The machine's hwloc topology, its description and that description's one-line text form.
#include "topology.h"

#include <hwloc.h>

#include <cstdint>
#include <cstdio>

namespace {
int32_t count_of(hwloc_topology_t topology, hwloc_obj_type_t type) {
  // hwloc answers a negative count when a type sits at several depths; that becomes 0 here, the
  // value describe_topology tests before falling back from cores to threads.
  const int count = hwloc_get_nbobjs_by_type(topology, type);
  return count > 0 ? static_cast<int32_t>(count) : 0;
}

// The "CPUModel" information of the first package, else of the machine, or null.
const char* model_name(hwloc_topology_t topology) {
  const hwloc_obj_t package = hwloc_get_obj_by_type(topology, HWLOC_OBJ_PACKAGE, 0);
  const char* name = package == nullptr ? nullptr : hwloc_obj_get_info_by_name(package, "CPUModel");
  if (name != nullptr) return name;
  return hwloc_obj_get_info_by_name(hwloc_get_root_obj(topology), "CPUModel");
}
}  // namespace

bool load_machine_topology(hwloc_topology_t* topology, char* message, int32_t size) {
  if (hwloc_topology_init(topology) == 0) {
    if (hwloc_topology_load(*topology) == 0) return true;
    // A topology that was initialised must be destroyed even when loading fails, so after false
    // the caller has nothing to release.
    hwloc_topology_destroy(*topology);
  }
  std::snprintf(message, static_cast<size_t>(size), "the machine's topology cannot be read");
  return false;
}

// A space is not written when it is met but held back until the next printable character, which
// folds runs into one and drops those at the end: "  Foo \t Bar " becomes "Foo Bar". model needs
// room for TOPOLOGY_MODEL_MAX + 1 characters.
void sanitize_model(const char* name, char* model) {
  int32_t length = 0;
  bool space_pending = false;
  for (const char* p = name; p != nullptr && *p != '\0' && length < TOPOLOGY_MODEL_MAX; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte <= 0x20 || byte >= 0x7F) {
      space_pending = length > 0;  // none at the start
      continue;
    }
    if (space_pending) {
      // At length 62 the space and one character just fill the 64; at 63 only the space would fit
      // and the name would end in it, so the copy stops.
      if (length + 2 > TOPOLOGY_MODEL_MAX) break;  // no room for the space and a character
      model[length++] = ' ';
      space_pending = false;
    }
    model[length++] = static_cast<char>(byte);
  }
  model[length] = '\0';
  // Reached for a null name, an empty one, and one with no printable character.
  if (length == 0) std::snprintf(model, TOPOLOGY_MODEL_MAX + 1, "unknown");
}

TopologyDescription describe_topology(hwloc_topology_t topology) {
  TopologyDescription description{};
  sanitize_model(model_name(topology), description.model);
  description.packages = count_of(topology, HWLOC_OBJ_PACKAGE);
  description.numa_nodes = count_of(topology, HWLOC_OBJ_NUMANODE);
  description.threads = count_of(topology, HWLOC_OBJ_PU);
  description.cores = count_of(topology, HWLOC_OBJ_CORE);
  // Without known cores each hardware thread counts as a core, so the figure is not left at 0.
  if (description.cores == 0) description.cores = description.threads;

  const hwloc_obj_type_t levels[TOPOLOGY_CACHE_LEVELS] = {HWLOC_OBJ_L1CACHE, HWLOC_OBJ_L2CACHE,
                                                          HWLOC_OBJ_L3CACHE, HWLOC_OBJ_L4CACHE,
                                                          HWLOC_OBJ_L5CACHE};
  for (int32_t i = 0; i < TOPOLOGY_CACHE_LEVELS; ++i) {
    const hwloc_obj_t cache = hwloc_get_obj_by_type(topology, levels[i], 0);
    // Missing levels leave no gap: the entries found stay packed at the front, and each carries
    // its own level number, since its index does not tell it.
    if (cache == nullptr) continue;
    // The first cache stands for its whole level. Its cpuset holds the hardware threads below it,
    // so the weight is the number of sharers, with two threads of one core counted as two.
    description.caches[description.cache_count++] = CacheLevel{
        i + 1, cache->attr->cache.type == HWLOC_OBJ_CACHE_DATA,
        static_cast<uint64_t>(cache->attr->cache.size),
        static_cast<int32_t>(hwloc_bitmap_weight(cache->cpuset)), count_of(topology, levels[i])};
  }
  return description;
}

void topology_text(const TopologyDescription& description, char* text, int32_t size) {
  auto room = static_cast<size_t>(size);
  // snprintf returns the length the full text would have had, not what fitted. written can
  // therefore reach or pass room, and it has to be compared with room before text + written is
  // used or the rest is subtracted.
  int written =
      std::snprintf(text, room, "packages=%d numa=%d cores=%d threads=%d", description.packages,
                    description.numa_nodes, description.cores, description.threads);
  for (int32_t i = 0; i < description.cache_count && written >= 0; ++i) {
    const CacheLevel& cache = description.caches[i];
    if (static_cast<size_t>(written) >= room) return;
    // A 48 KiB data cache shared by two threads adds " L1d=49152/2".
    written += std::snprintf(text + written, room - static_cast<size_t>(written), " L%d%s=%llu/%d",
                             cache.level, cache.data_only ? "d" : "",
                             static_cast<unsigned long long>(cache.size_bytes), cache.shared_by);
  }
  if (written < 0 || static_cast<size_t>(written) >= room) return;
  // The model comes last because it may contain spaces, which separate the other fields.
  std::snprintf(text + written, room - static_cast<size_t>(written), " model=%s",
                description.model);
}
