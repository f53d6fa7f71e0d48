// The caches a chart marks on its memory axis, named as people name them.
#include "cache_marks.h"

#include <cstdio>

#include "units.h"

const char* sharing_text(const CacheMarker& marker, char* text, int32_t capacity) {
  if (marker.sharing <= 0) {
    text[0] = '\0';
  } else if (marker.sharing == 1) {
    std::snprintf(text, static_cast<size_t>(capacity), " per core");
  } else {
    std::snprintf(text, static_cast<size_t>(capacity), " per %d cores", marker.sharing);
  }
  return text;
}

void cache_text(const CacheMarker& marker, char* text, size_t capacity) {
  char size[32];
  char sharing[32];
  format_bytes(marker.bytes, size, sizeof size);
  std::snprintf(text, capacity, "%s %s%s", marker.name, size,
                sharing_text(marker, sharing, sizeof sharing));
}
