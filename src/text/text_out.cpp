// Text and numbers written safely into XML, HTML, JSON and CSV output.
#include "text_out.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "utf8.h"

// Writes NUL-terminated text and doubles straight to a stream, in the form the output needs. The
// XML and JSON writers share one kind of loop: utf8_character_length measures the character at the
// cursor, then the writer replaces, escapes or copies it and moves on. The CSV writer goes byte by
// byte and does not check UTF-8.
size_t utf8_character_length(const unsigned char* text) {
  size_t left = 1;  // the bytes up to the terminating NUL, as many as a sequence may take
  if (text[0] != '\0') {
    while (left < 4 && text[left] != '\0') ++left;
  }
  const size_t length = utf8_sequence_length(text, left);
  // Masking the lowest bit makes one test of two code points, as 0xFFFE and 0xFFFF both give
  // 0xFFFE. The length of 3 confines it to the first plane: U+1FFFE takes four bytes and passes.
  const bool last_of_plane = length == 3 && (utf8_code_point(text, length) & 0xFFFE) == 0xFFFE;
  return last_of_plane ? 0 : length;  // U+FFFE and U+FFFF: no XML character
}

const char* markup_reference(unsigned char c, Markup markup) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return markup == MARKUP_HTML ? "&#39;" : "&apos;";  // HTML 4 knows no &apos;
    default:
      return nullptr;
  }
}

void write_xml_text(FILE* out, const char* text) {
  const unsigned char* c = reinterpret_cast<const unsigned char*>(text);
  while (*c != '\0') {
    const size_t length = utf8_character_length(c);
    if (length == 0 || (*c < 0x20 && *c != '\t') || *c == 0x7F) {
      std::fputs(UTF8_REPLACEMENT, out);
      // Only one byte is skipped, so a valid character right after a broken sequence is kept: E2
      // 82 41 gives two replacement characters, then "A".
      ++c;
      continue;
    }
    const char* entity = markup_reference(*c, MARKUP_XML);
    if (entity != nullptr) {
      std::fputs(entity, out);
    } else {
      std::fwrite(c, 1, length, out);
    }
    c += length;
  }
}

void write_json_string(FILE* out, const char* text) {
  std::fputc('"', out);
  const unsigned char* c = reinterpret_cast<const unsigned char*>(text);
  while (*c != '\0') {
    const size_t length = utf8_character_length(c);
    if (length == 0) {
      std::fputs("\\ufffd", out);
      ++c;
      continue;
    }
    if (*c == '"' || *c == '\\') {
      std::fprintf(out, "\\%c", *c);
    } else if (*c < 0x20 || *c == 0x7F) {
      std::fprintf(out, "\\u%04x", *c);
    } else {
      std::fwrite(c, 1, length, out);
    }
    c += length;
  }
  std::fputc('"', out);
}

void write_csv_field(FILE* out, const char* text) {
  const size_t length = std::strlen(text);
  const bool blank_ends = length > 0 && (text[0] == ' ' || text[length - 1] == ' ' ||
                                         text[0] == '\t' || text[length - 1] == '\t');
  // An empty text has no blank ends and nothing to quote, so it is written as an empty field
  // without quotes.
  if (!blank_ends && std::strpbrk(text, ",\"\r\n") == nullptr) {
    std::fputs(text, out);
    return;
  }
  std::fputc('"', out);
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == '"') std::fputc('"', out);
    std::fputc(*c, out);
  }
  std::fputc('"', out);
}

void write_number(FILE* out, double value, const char* non_finite) {
  if (!std::isfinite(value)) {
    std::fputs(non_finite, out);
    return;
  }
  char text[512];  // the longest fixed form of a double, 5e-324, takes 327 characters
  const std::to_chars_result result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  // to_chars writes no terminating NUL, so the length must come from result.ptr.
  std::fwrite(text, 1, static_cast<size_t>(result.ptr - text), out);
}
