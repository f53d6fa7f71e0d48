// Text and numbers written safely into XML, HTML, JSON and CSV output.
#ifndef VANT_TEXT_OUT_H
#define VANT_TEXT_OUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Length of the well-formed UTF-8 character at text that XML allows (so no surrogates and no
// U+FFFE or U+FFFF), or 0 when the bytes there form none. text is NUL-terminated.
size_t utf8_character_length(const unsigned char* text);

// The markup languages text is written into: their references differ only for the apostrophe.
enum Markup : int32_t { MARKUP_XML = 0, MARKUP_HTML = 1 };

// The reference that stands for one of & < > " ' in markup, or nullptr for any other byte.
const char* markup_reference(unsigned char c, Markup markup);

// Writes text as XML character data or attribute content: markup characters as entities,
// control characters other than tab and bytes that are no valid UTF-8 as U+FFFD.
void write_xml_text(FILE* out, const char* text);

// Writes text as a quoted JSON string; bytes that are no valid UTF-8 become U+FFFD.
void write_json_string(FILE* out, const char* text);

// Writes text as one CSV field, quoted (with quotes doubled) when it holds a comma, a quote,
// a line end or leading or trailing blanks; other bytes are copied unchanged.
void write_csv_field(FILE* out, const char* text);

// Writes value in the shortest fixed-point form (no exponent) that reads back as the same
// double, such as 0.0001234567 or 2345678; writes non_finite
// instead for infinities and NaN.
void write_number(FILE* out, double value, const char* non_finite);

#endif
