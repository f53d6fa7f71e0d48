// Cache sizes to mark on the chart: from the command line, or read from hwloc, sysfs or sysconf.
#include "cache_sizes.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "units.h"

#ifdef VANT_HAVE_HWLOC
#include <hwloc.h>
#endif

namespace {
constexpr const char* SYSFS_CACHE_DIRECTORY = "/sys/devices/system/cpu/cpu0/cache";

// Appends a marker; false when the list is full or the name empty or too long.
bool add_marker(CacheList* caches, const char* name, size_t name_length, int64_t bytes) {
  // A name as long as the capacity is refused too, as its terminator needs a place. All checks
  // come before the count grows, so a refused marker leaves the list as it was.
  if (caches->count == CACHE_CAPACITY || name_length == 0 ||
      name_length >= static_cast<size_t>(CACHE_NAME_CAPACITY)) {
    return false;
  }
  CacheMarker& marker = caches->markers[caches->count++];
  std::memcpy(marker.name, name, name_length);
  marker.name[name_length] = '\0';
  marker.bytes = bytes;
  // Stays 0 unless read_hwloc_caches fills it in afterwards; the other sources here give no
  // sharing count.
  marker.sharing = 0;
  return true;
}

// Letters and digits make a cache's name.
bool is_name_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Reads the first line of a small file into text without its line end; false if unreadable.
bool read_first_line(const char* path, char* text, size_t capacity) {
  FILE* file = std::fopen(path, "r");
  if (file == nullptr) return false;
  // fgets stores at most capacity - 1 characters, so a longer line is cut; an empty file counts as
  // unreadable.
  const bool read = std::fgets(text, static_cast<int>(capacity), file) != nullptr;
  std::fclose(file);
  // With no line end present, strcspn gives the text's length and this only rewrites the
  // terminator.
  if (read) text[std::strcspn(text, "\r\n")] = '\0';
  return read;
}

// Adds the level 1 data cache and the level 2 to 4 caches that sysconf knows; whether any.
bool read_sysconf_caches(CacheList* caches) {
#if defined(_SC_LEVEL1_DCACHE_SIZE) && defined(_SC_LEVEL4_CACHE_SIZE)
  struct Query {
    const char* name;
    int code;
  };
  static constexpr Query QUERIES[] = {{"L1", _SC_LEVEL1_DCACHE_SIZE},
                                      {"L2", _SC_LEVEL2_CACHE_SIZE},
                                      {"L3", _SC_LEVEL3_CACHE_SIZE},
                                      {"L4", _SC_LEVEL4_CACHE_SIZE}};
  for (const Query& query : QUERIES) {
    const long bytes = sysconf(query.code);
    // sysconf gives 0 or -1 for a size it does not know, and such a level is left out.
    if (bytes > 0) add_marker(caches, query.name, std::strlen(query.name), bytes);
  }
#endif
  // Tells of the whole list, not just of what was added here, so the caller must empty it first.
  return caches->count > 0;
}
}  // namespace

bool parse_cache_list(const char* text, CacheList* caches) {
  caches->count = 0;
  const char* entry = text;
  while (true) {
    const char* name_end = entry;
    while (is_name_character(*name_end)) ++name_end;
    // Also ends the parse for an empty text and for a trailing comma: after "L1=48K," the next
    // entry is empty and has no '='.
    if (*name_end != '=') return false;
    const char* size = name_end + 1;
    // size_end stops at the comma or at the terminator, which later decides between another entry
    // and success. In "L1=48K,L2=1M" the first size is the three characters "48K".
    const char* size_end = size + std::strcspn(size, ",");
    int64_t bytes = 0;
    if (!parse_size(size, static_cast<size_t>(size_end - size), &bytes)) return false;
    // An empty name, as in "=48K", passes the loop above and is refused here, as is an entry
    // beyond the list's capacity.
    if (!add_marker(caches, entry, static_cast<size_t>(name_end - entry), bytes)) return false;
    if (*size_end == '\0') return true;
    entry = size_end + 1;
  }
}

bool read_sysfs_caches(const char* directory, CacheList* caches) {
  caches->count = 0;
  for (int32_t index = 0; caches->count < CACHE_CAPACITY; ++index) {
    char path[512];
    char level[32];
    char type[32];
    char size[32];
    std::snprintf(path, sizeof path, "%s/index%d/level", directory, index);
    // The first index without a readable file ends the listing; caches found before it are kept.
    if (!read_first_line(path, level, sizeof level)) break;
    std::snprintf(path, sizeof path, "%s/index%d/type", directory, index);
    if (!read_first_line(path, type, sizeof type)) break;
    std::snprintf(path, sizeof path, "%s/index%d/size", directory, index);
    if (!read_first_line(path, size, sizeof size)) break;
    if (std::strcmp(type, "Instruction") == 0) continue;  // code does not share the data's room
    int64_t bytes = 0;
    // An unreadable size skips just this cache, and the search goes on with the next index.
    if (!parse_size(size, std::strlen(size), &bytes)) continue;
    char name[CACHE_NAME_CAPACITY];
    // Level "2" gives "L2". The result is the untruncated length, so a name that did not fit is
    // refused by add_marker instead of being stored cut short.
    const int length = std::snprintf(name, sizeof name, "L%.8s", level);
    add_marker(caches, name, static_cast<size_t>(length), bytes);
  }
  return caches->count > 0;
}

#ifdef VANT_HAVE_HWLOC
bool read_hwloc_caches(hwloc_topology_t topology, CacheList* caches) {
  constexpr hwloc_obj_type_t LEVELS[] = {HWLOC_OBJ_L1CACHE, HWLOC_OBJ_L2CACHE, HWLOC_OBJ_L3CACHE,
                                         HWLOC_OBJ_L4CACHE, HWLOC_OBJ_L5CACHE};
  for (int32_t level = 0; level < 5; ++level) {
    const hwloc_obj_t cache = hwloc_get_obj_by_type(topology, LEVELS[level], 0);
    // hwloc reports size 0 where it does not know the size, which would give a marker of no use.
    if (cache == nullptr || cache->attr->cache.size == 0) continue;
    const char name[] = {'L', static_cast<char>('1' + level), '\0'};  // L1 to L5
    // After a refusal the last marker belongs to an earlier level, and going on would overwrite
    // that one's sharing.
    if (!add_marker(caches, name, std::strlen(name), static_cast<int64_t>(cache->attr->cache.size)))
      continue;
    // Counts cores, not hardware threads: a cache used by two threads of a single core gets 1.
    caches->markers[caches->count - 1].sharing =
        hwloc_get_nbobjs_inside_cpuset_by_type(topology, cache->cpuset, HWLOC_OBJ_CORE);
  }
  return caches->count > 0;
}

namespace {
// The caches of this machine's topology, as hwloc reads it.
bool read_machine_hwloc_caches(CacheList* caches) {
  hwloc_topology_t topology;
  if (hwloc_topology_init(&topology) != 0) return false;
  // The markers hold copies of names and sizes, so the topology can be destroyed right after
  // reading, whether or not the load succeeded.
  const bool found = hwloc_topology_load(topology) == 0 && read_hwloc_caches(topology, caches);
  hwloc_topology_destroy(topology);
  return found;
}
}  // namespace
#endif

const char* probe_machine_caches(CacheList* caches) {
#ifdef VANT_HAVE_HWLOC
  caches->count = 0;
  // The first source that finds any cache supplies the whole list; sources are not mixed.
  if (read_machine_hwloc_caches(caches)) return "hwloc";
  caches->count = 0;
#endif
  if (read_sysfs_caches(SYSFS_CACHE_DIRECTORY, caches)) return "sysfs";
  // read_sysconf_caches appends without emptying the list and judges by its count, so it must
  // start from 0.
  caches->count = 0;
  if (read_sysconf_caches(caches)) return "sysconf";
  return nullptr;
}
