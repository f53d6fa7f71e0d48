// The pieces the results-file reader is made of: a line, its numbers and labels, and a refusal.
#ifndef VANT_RESULTS_TEXT_LINES_H
#define VANT_RESULTS_TEXT_LINES_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "results_parse.h"

// One line of the file without its line end.
struct Line {
  const char* text;
  size_t length;
};

bool fail(ParseError* error, int32_t line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The first byte that no text line holds (controls other than tab), or -1 when there is none.
int first_binary_byte(Line line);

// What reading a number found.
enum NumberRead : int32_t {
  NUMBER_READ,
  NOT_A_NUMBER,         // not "[-]digits[.digits]"
  NUMBER_OUT_OF_RANGE,  // too large for a double, or so small that it would read as 0
};

// Reads "[-]digits[.digits]" filling the whole text into value; whole_only refuses the point.
NumberRead read_decimal(const char* text, size_t length, bool whole_only, double* value);

// A number's words in a refusal: "not a number" or "out of range".
const char* number_fault(NumberRead read);

// The start of text quoted in a refusal: its first EXCERPT_LENGTH bytes, as terminal_text shows
// them, the cut marked.
constexpr size_t EXCERPT_LENGTH = 24;
std::string excerpt(Line text);

// Whether line begins with label.
bool begins_with(Line line, const char* label);

/*
** Reads text as a whole number from 1 to most into value; otherwise records "NAME is not a
** whole number from 1 to MOST" for line number and returns false.
*/
bool read_count(Line text, int32_t most, const char* name, int32_t number, int32_t* value,
                ParseError* error);

/*
** The value of a header line after its label, which the caller has checked: false with the
** error when it is TOPOLOGY_VALUE_LIMIT bytes or longer or holds a byte other than printable
** ASCII.
*/
bool read_header_value(Line line, const char* label, int32_t number, Line* value,
                       ParseError* error);

/*
** Records that line number, line index + 1 of the count lines of the file's part (such as
** "header"), does not begin with label; the label is shown without the blanks that end it.
** Returns false.
*/
bool fail_label(ParseError* error, int32_t number, const char* part, int32_t index, int32_t count,
                const char* label);

/*
** The value of line number, line index + 1 of the count lines of the file's part, which must
** begin with label (else fail_label), read as read_header_value reads it.
*/
bool read_labelled_value(Line line, const char* label, const char* part, int32_t index,
                         int32_t count, int32_t number, Line* value, ParseError* error);

#endif
