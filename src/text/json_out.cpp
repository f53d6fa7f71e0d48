// JSON output: valid UTF-8, escaped strings, exact numbers.
#include "json_out.h"

#include <charconv>
#include <cmath>

#include "utf8.h"

// Appends JSON values to the caller's string without clearing it, so calls in sequence build up
// one text.
void json_string(std::string* out, std::string_view bytes) {
  static const char DIGITS[] = "0123456789abcdef";
  *out += '"';
  for (const char c : valid_utf8(bytes)) {
    // Where char is signed, a byte from 0x80 up would be negative and pass for a control
    // character.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      *out += '\\';
      *out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      *out += "\\u00";
      *out += DIGITS[byte >> 4];
      *out += DIGITS[byte & 15];
    } else {
      *out += c;
    }
  }
  *out += '"';
}

void json_number(std::string* out, double value) {
  if (!std::isfinite(value)) {
    *out += "null";
    return;
  }
  char text[32];
  // 32 bytes are enough: the longest shortest form, such as -1.7976931348623157e+308, takes 24.
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
  out->append(text, result.ptr);
}

void json_integer(std::string* out, int64_t value) {
  *out += std::to_string(value);
}
