// The one check of UTF-8 for every program: which bytes form a character, and text made valid.
#ifndef VANT_UTF8_H
#define VANT_UTF8_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/*
** The length of the well-formed UTF-8 sequence at text[0] of the left bytes there, or 0 when
** there is none: a stray continuation byte, an overlong form, a surrogate, a code point beyond
** U+10FFFF or a sequence cut short. Noncharacters such as U+FFFE are well-formed.
*/
size_t utf8_sequence_length(const unsigned char* text, size_t left);

// The code point of the well-formed sequence of length bytes at text.
uint32_t utf8_code_point(const unsigned char* text, size_t length);

/*
** bytes as valid UTF-8: every byte that does not begin a well-formed sequence becomes U+FFFD,
** the replacement character; all else is kept.
*/
std::string valid_utf8(std::string_view bytes);

// U+FFFD in UTF-8, what every invalid byte becomes.
constexpr const char* UTF8_REPLACEMENT = "\xEF\xBF\xBD";

#endif
