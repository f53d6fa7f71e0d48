// JSON strings and numbers as text: every text made valid UTF-8 and escaped, numbers exact.
#ifndef VANT_JSON_OUT_H
#define VANT_JSON_OUT_H

#include <cstdint>
#include <string>
#include <string_view>

// Appends bytes as a JSON string, quotes included: valid_utf8 (utf8.h), then '"', '\' and the
// control characters escaped.
void json_string(std::string* out, std::string_view bytes);

// Appends a number: a double in the shortest form that reads back the same, never NaN or an
// infinity (written as null); an integer in decimal.
void json_number(std::string* out, double value);
void json_integer(std::string* out, int64_t value);

#endif
