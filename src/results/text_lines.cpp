// The pieces the results-file reader is made of: a line, its numbers and labels, and a refusal.
#include "text_lines.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "terminal_text.h"

// Records the fault and returns false, so callers can write `return fail(...)`.
bool fail(ParseError* error, int32_t line, const char* format, ...) {
  error->line = line;
  // vsnprintf cuts a longer message to 199 bytes and a terminating zero, so a long label can't
  // overrun the array.
  char message[200];  // every message is one short line; a quoted excerpt is cut to 24 bytes
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);
  error->message = message;
  return false;
}

int first_binary_byte(Line line) {
  for (size_t i = 0; i < line.length; ++i) {
    // Where char is signed, a byte from 0x80 up would be negative and pass for a control; as
    // unsigned it counts as text.
    const unsigned char c = static_cast<unsigned char>(line.text[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return c;
  }
  return -1;
}

NumberRead read_decimal(const char* text, size_t length, bool whole_only, double* value) {
  size_t i = length > 0 && text[0] == '-' ? 1 : 0;  // an empty value has no first byte
  const size_t digits_start = i;
  while (i < length && text[i] >= '0' && text[i] <= '9') ++i;
  // Refuses an empty text, a lone "-" and ".5", since a digit must come before any point.
  if (i == digits_start) return NOT_A_NUMBER;
  if (i < length && text[i] == '.' && !whole_only) {
    const size_t fraction_start = ++i;
    while (i < length && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == fraction_start) return NOT_A_NUMBER;
  }
  // With whole_only the scan stops at the point, so "12.5" ends here with i at 2 of 4.
  if (i != length) return NOT_A_NUMBER;
  // The scan above has to come first: from_chars alone would also take "1e5", "inf" and "nan".
  const std::from_chars_result result = std::from_chars(text, text + length, *value);
  if (result.ec == std::errc::result_out_of_range) return NUMBER_OUT_OF_RANGE;
  return result.ec == std::errc() && result.ptr == text + length ? NUMBER_READ : NOT_A_NUMBER;
}

const char* number_fault(NumberRead read) {
  return read == NUMBER_OUT_OF_RANGE ? "out of range" : "not a number";
}

std::string excerpt(Line text) {
  return terminal_text({text.text, text.length}, EXCERPT_LENGTH);
}

bool begins_with(Line line, const char* label) {
  // The length is compared first so that memcmp never reads past the end of a line shorter than
  // the label.
  const size_t length = std::strlen(label);
  return line.length >= length && std::memcmp(line.text, label, length) == 0;
}

bool read_count(Line text, int32_t most, const char* name, int32_t number, int32_t* value,
                ParseError* error) {
  double count = 0;
  // A double holds every int32_t exactly, and the range is checked before the cast, so a huge
  // count is refused instead of overflowing it.
  if (read_decimal(text.text, text.length, true, &count) != NUMBER_READ || count < 1 ||
      count > most) {
    return fail(error, number, "%s is not a whole number from 1 to %d", name, most);
  }
  *value = static_cast<int32_t>(count);
  return true;
}

bool read_header_value(Line line, const char* label, int32_t number, Line* value,
                       ParseError* error) {
  // Without the label at the start of line, this subtraction could wrap round; value points into
  // the line's own bytes and lives no longer than they do.
  const size_t length = std::strlen(label);
  *value = {line.text + length, line.length - length};
  if (value->length >= static_cast<size_t>(TOPOLOGY_VALUE_LIMIT)) {
    return fail(error, number, "header line longer than %d bytes", TOPOLOGY_VALUE_LIMIT - 1);
  }
  for (size_t i = 0; i < value->length; ++i) {
    const auto c = static_cast<unsigned char>(value->text[i]);
    // Stricter than first_binary_byte: a tab or a byte above 0x7E is refused too.
    if (c < 0x20 || c > 0x7E) return fail(error, number, "header text is not printable ASCII");
  }
  return true;
}

bool fail_label(ParseError* error, int32_t number, const char* part, int32_t index, int32_t count,
                const char* label) {
  // Only the length shrinks, and "%.*s" prints that many bytes of the label, which stays
  // unchanged.
  size_t shown = std::strlen(label);
  while (shown > 0 && (label[shown - 1] == ' ' || label[shown - 1] == '\t')) --shown;
  return fail(error, number, "%s line %d of %d should begin with \"%.*s\"", part, index + 1, count,
              static_cast<int>(shown), label);
}

bool read_labelled_value(Line line, const char* label, const char* part, int32_t index,
                         int32_t count, int32_t number, Line* value, ParseError* error) {
  // This check is what read_header_value relies on when it skips the label's length.
  if (!begins_with(line, label)) return fail_label(error, number, part, index, count, label);
  return read_header_value(line, label, number, value, error);
}
