// Well-formed UTF-8: the lead byte's length and the ranges of its second byte.
#include "utf8.h"

// Decides which bytes form a UTF-8 character, decodes one, and repairs whole texts. valid_utf8
// walks its input by the lengths utf8_sequence_length returns, copying what forms a character and
// replacing what does not. utf8_code_point checks nothing itself, so it needs a length from that
// function that is not 0.
size_t utf8_sequence_length(const unsigned char* text, size_t left) {
  if (left == 0) return 0;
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
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // E0 80 fails here as below A0 (overlong), and ED A0 as above 9F (a surrogate).
  if (left < 2 || text[1] < low || text[1] > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (i >= left || text[i] < 0x80 || text[i] > 0xBF) return 0;
  }
  return length;
}

uint32_t utf8_code_point(const unsigned char* text, size_t length) {
  static constexpr unsigned char LEAD_BITS[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  // The mask is picked by length: E2 82 AC starts as 0x2, then becomes 0x82 and 0x20AC.
  uint32_t point = text[0] & LEAD_BITS[length];
  for (size_t i = 1; i < length; ++i) point = (point << 6) | (text[i] & 0x3F);
  return point;
}

std::string valid_utf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < bytes.size();) {
    const size_t length = utf8_sequence_length(data + i, bytes.size() - i);
    if (length == 0) {
      text += UTF8_REPLACEMENT;
      ++i;
    } else {
      text.append(bytes.data() + i, length);
      i += length;
    }
  }
  return text;
}
