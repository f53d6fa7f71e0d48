// A trailer's value by the key under which tools show it.
#ifndef VANT_TRAILER_VALUE_H
#define VANT_TRAILER_VALUE_H

#include <cstdint>
#include <string>

#include "results_parse.h"

// The index in TRAILER_LINES of the line whose key is key; -1 for no such line.
int32_t trailer_index(const char* key);

// The value of trailer's line with key (one of TRAILER_LINES' keys); empty for no such line.
const std::string& trailer_value(const Trailer* trailer, const char* key);

#endif
