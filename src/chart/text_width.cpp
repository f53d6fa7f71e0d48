// How wide a line of chart text is drawn.
#include "text_width.h"

#include <cstdint>

#include "text_out.h"

namespace {
constexpr double UNITS_PER_EM = 2048;

// Advance widths of DejaVu Sans from ' ' (0x20) to '~' (0x7E), in 1/2048 em.
constexpr int16_t ASCII_WIDTHS[] = {
    651,  821,  942,  1716, 1303, 1946, 1597, 563,  799,  799,  1024, 1716, 651,  739,  651,  690,
    1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 1303, 690,  690,  1716, 1716, 1716, 1087,
    2048, 1401, 1405, 1430, 1577, 1294, 1178, 1587, 1540, 604,  604,  1343, 1141, 1767, 1532, 1612,
    1235, 1612, 1423, 1300, 1251, 1499, 1401, 2025, 1403, 1251, 1403, 799,  690,  799,  1716, 1024,
    1024, 1255, 1300, 1126, 1300, 1260, 721,  1300, 1298, 569,  569,  1186, 569,  1995, 1298, 1253,
    1300, 1300, 842,  1067, 803,  1298, 1212, 1675, 1212, 1212, 1075, 1303, 690,  1303, 1716};
constexpr int32_t WIDEST = 2100;  // U+FFFD, which stands for every byte that is no UTF-8
constexpr const char* ELLIPSIS = "\xE2\x80\xA6";
}  // namespace

double text_width(const char* text, double font_size) {
  int64_t units = 0;
  const unsigned char* c = reinterpret_cast<const unsigned char*>(text);
  while (*c != '\0') {
    const size_t length = utf8_character_length(c);
    units += *c >= 0x20 && *c <= 0x7E ? ASCII_WIDTHS[*c - 0x20] : WIDEST;
    c += length == 0 ? 1 : length;  // each stray byte is drawn as one U+FFFD
  }
  return static_cast<double>(units) * font_size / UNITS_PER_EM;
}

std::string text_cut_to_width(const std::string& text, double font_size, double width) {
  if (text_width(text.c_str(), font_size) <= width) return text;
  const double room = width - text_width(ELLIPSIS, font_size);
  size_t kept = 0;  // bytes of whole characters that fit before the ellipsis
  const unsigned char* start = reinterpret_cast<const unsigned char*>(text.c_str());
  while (kept < text.size()) {
    const size_t length = utf8_character_length(start + kept);
    const size_t next = kept + (length == 0 ? 1 : length);
    if (text_width(text.substr(0, next).c_str(), font_size) > room) break;
    kept = next;
  }
  return text.substr(0, kept) + ELLIPSIS;
}
