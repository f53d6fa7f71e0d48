// The caches a chart marks on its memory axis: each one's name, size and sharing, as records.
#ifndef VANT_CHART_CACHE_MARKS_H
#define VANT_CHART_CACHE_MARKS_H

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

// The text that follows a cache's size: " per core", " per N cores", or nothing when the sharing
// is not known. Returns text.
const char* sharing_text(const CacheMarker& marker, char* text, int32_t capacity);

// Room for the longest cache_text: a name, a size such as "1023.5 KiB" and the widest sharing.
constexpr size_t CACHE_TEXT_CAPACITY = CACHE_NAME_CAPACITY + 64;

// Writes the cache as people name it: its name, size and sharing, "L2 1 MiB per core".
void cache_text(const CacheMarker& marker, char* text, size_t capacity);

#endif
