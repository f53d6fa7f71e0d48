// JSON output: valid UTF-8, escaped strings, exact numbers.
#include "json_out.h"

#include <charconv>
#include <cmath>

namespace {
constexpr const char* REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at text[0], or 0 when there is none.
size_t sequence_length(const unsigned char* text, size_t left) {
  // Reads text[0] before looking at left, so left must be at least 1; the loop in valid_utf8
  // ensures that.
  const unsigned char lead = text[0];
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80;   // the range of the second byte, which rules out overlong forms,
  unsigned char high = 0xBF;  // surrogates and code points beyond U+10FFFF
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    // ED A0 80 would be the surrogate U+D800; with high at 0x9F its second byte, A0, is refused.
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // left is tested first, so a sequence cut off at the end of the input is refused without reading
  // past it.
  if (left < length || text[1] < low || text[1] > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (text[i] < 0x80 || text[i] > 0xBF) return 0;
  }
  return length;
}
}  // namespace

std::string valid_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < bytes.size();) {
    const size_t length = sequence_length(data + i, bytes.size() - i);
    if (length == 0) {
      text += REPLACEMENT;
      // Only one byte is skipped, so the next is tried as a lead itself: E2 82 41 becomes two
      // U+FFFD and then "A".
      ++i;
    } else {
      text.append(bytes.data() + i, length);
      i += length;
    }
  }
  return text;
}

void json_string(std::string* out, std::string_view bytes) {
  static const char DIGITS[] = "0123456789abcdef";
  *out += '"';
  for (const char c : valid_utf8(bytes)) {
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
  // JSON has no notation for NaN or the infinities.
  if (!std::isfinite(value)) {
    *out += "null";
    return;
  }
  char text[32];
  // The shortest text that reads back as the same double takes at most 24 characters, so it fits;
  // to_chars writes no terminating null, hence the append up to result.ptr.
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
  out->append(text, result.ptr);
}

void json_integer(std::string* out, int64_t value) {
  *out += std::to_string(value);
}

void json_key(std::string* out, std::string_view key) {
  json_string(out, key);
  *out += ':';
}
