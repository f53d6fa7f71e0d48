// Text and numbers written safely into XML, JSON and CSV output.
#include "text_out.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {
constexpr const char* REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD

// A byte that continues a UTF-8 sequence.
bool is_continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The entity that stands for a markup character, or nullptr for any other character.
const char* xml_entity(unsigned char c) {
  struct Entity {
    char character;
    const char* text;
  };
  static constexpr Entity ENTITIES[] = {
      {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&apos;"}};
  for (const Entity& entity : ENTITIES) {
    if (entity.character == c) return entity.text;
  }
  return nullptr;
}
}  // namespace

size_t utf8_character_length(const unsigned char* text) {
  const unsigned char lead = text[0];
  if (lead < 0x80) return 1;
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xBF;
  size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text[1] < low || text[1] > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (!is_continuation(text[i])) return 0;
  }
  if (lead == 0xEF && text[1] == 0xBF && (text[2] == 0xBE || text[2] == 0xBF)) return 0;
  return length;
}

void write_xml_text(FILE* out, const char* text) {
  const unsigned char* c = reinterpret_cast<const unsigned char*>(text);
  while (*c != '\0') {
    const size_t length = utf8_character_length(c);
    if (length == 0 || (*c < 0x20 && *c != '\t') || *c == 0x7F) {
      std::fputs(REPLACEMENT, out);
      ++c;
      continue;
    }
    const char* entity = xml_entity(*c);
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
  std::fwrite(text, 1, static_cast<size_t>(result.ptr - text), out);
}
