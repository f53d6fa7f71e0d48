// A trailer's value by the key under which tools show it.
#include "trailer_value.h"

#include <cstring>

int32_t trailer_index(const char* key) {
  for (int32_t i = 0; i < TRAILER_LINE_COUNT; ++i) {
    if (std::strcmp(TRAILER_LINES[i].key, key) == 0) return i;
  }
  return -1;
}

const std::string& trailer_value(const Trailer* trailer, const char* key) {
  static const std::string none;
  const int32_t index = trailer_index(key);
  return index < 0 ? none : trailer->values[index];
}
