// HTML text, query components and the numbers pages show.
#include "html_out.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "text_out.h"
#include "units.h"
#include "utf8.h"

namespace {
/*
** Whether point is one of Unicode's bidirectional controls: embeddings and overrides
** (U+202A-U+202E), isolates (U+2066-U+2069), the marks (U+200E, U+200F, U+061C). Any of them
** in a sender's text reorders what follows it on the page: "U+202E" before a run's model shows
** the model, and the cells after it, backwards.
*/
bool bidirectional_control(uint32_t point) {
  return (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069) ||
         point == 0x200E || point == 0x200F || point == 0x061C;
}

// Whether HTML takes the character at point in a page's text without a parse error, and it
// changes nothing of the text around it.
bool allowed_in_html(uint32_t point) {
  if (point < 0x20) return point == '\t' || point == '\n' || point == '\r';
  if (bidirectional_control(point)) return false;
  if (point >= 0x7F && point <= 0x9F) return false;      // DEL and the C1 controls
  if (point >= 0xFDD0 && point <= 0xFDEF) return false;  // noncharacters
  return (point & 0xFFFE) != 0xFFFE;                     // U+xFFFE and U+xFFFF
}
}  // namespace

std::string shown_text(std::string_view bytes) {
  const std::string copy(bytes);  // NUL-terminated, as utf8_character_length reads it
  const auto* data = reinterpret_cast<const unsigned char*>(copy.c_str());
  std::string text;
  text.reserve(copy.size());
  for (size_t i = 0; i < copy.size();) {
    // A NUL inside the text counts as length 0 without asking the decoder, and length 0 stands for
    // any byte that starts no character.
    const size_t length = data[i] == 0 ? 0 : utf8_character_length(data + i);
    if (length == 0 || !allowed_in_html(utf8_code_point(data + i, length))) {
      text += UTF8_REPLACEMENT;
      // A bad byte moves on by one, so the byte after it is tried as a fresh start. A well-formed
      // but disallowed character is skipped whole: C2 85 (U+0085) gives one replacement, not two.
      i += length == 0 ? 1 : length;
    } else {
      text.append(copy, i, length);
      i += length;
    }
  }
  return text;
}

void html_text(std::string* out, std::string_view bytes) {
  for (const char c : shown_text(bytes)) {
    const char* entity = markup_reference(static_cast<unsigned char>(c), MARKUP_HTML);
    if (entity != nullptr) {
      *out += entity;
    } else {
      *out += c;
    }
  }
}

void url_component(std::string* out, std::string_view bytes) {
  static const char DIGITS[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    // The unsigned copy keeps the table indexes within 0 to 15 where char is signed: 0xE9 gives 14
    // and 9, written %E9.
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      *out += c;
    } else {
      *out += '%';
      *out += DIGITS[byte >> 4];
      *out += DIGITS[byte & 15];
    }
  }
}

void grouped_number(std::string* out, double value) {
  if (!std::isfinite(value)) {
    *out += '-';
    return;
  }
  // The largest double has 309 digits before the point, so sign, digits and terminator fit.
  char digits[400];
  std::snprintf(digits, sizeof digits, "%.0f", value);
  const std::string text = digits;
  const size_t first = text[0] == '-' ? 1 : 0;
  out->append(text, 0, first);
  for (size_t i = first; i < text.size(); ++i) {
    // A comma goes where a multiple of three digits remains: "1234567" gets them at i = 1 and i =
    // 4. The test against first stops "-123" from becoming "-,123".
    if (i > first && (text.size() - i) % 3 == 0) *out += ',';
    *out += text[i];
  }
}

void rounded_number(std::string* out, double value) {
  char text[64];
  format_rounded(value, text, sizeof text);
  *out += text;
}

void byte_size(std::string* out, int64_t bytes) {
  char text[32];
  format_bytes(bytes, text, sizeof text);
  *out += text;
}

namespace {
// Appends seconds since 1970 in UTC as strftime's format writes them.
void utc_text(std::string* out, int64_t seconds, const char* format) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, format, &parts);
  *out += text;
}
}  // namespace

void utc_time(std::string* out, int64_t seconds) {
  utc_text(out, seconds, "%Y-%m-%d %H:%M");
}

void utc_minute(std::string* out, int64_t seconds) {
  utc_text(out, seconds, "%Y-%m-%d %H:%M UTC");
}

void ordinal_number(std::string* out, int64_t value) {
  grouped_number(out, static_cast<double>(value));
  const int64_t tens = value % 100;
  const int64_t units = value % 10;
  const bool teen = tens >= 11 && tens <= 13;
  *out += teen || units < 1 || units > 3 ? "th" : units == 1 ? "st" : units == 2 ? "nd" : "rd";
}
