// Reading a results file: data lines of five numbers, then optionally the 18-line trailer.
#include "results_parse.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t FIELD_COUNT = DATA_FIELD_COUNT;
constexpr const char* FIELD_NAMES[FIELD_COUNT] = {"seconds per call", "ZELTS", "quality",
                                                  "subintervals", "memory in bytes"};

// One line of the file without its line end.
struct Line {
  const char* text;
  size_t length;
};

bool fail(ParseError* error, int32_t line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Records the fault and returns false, so callers can write `return fail(...)`.
bool fail(ParseError* error, int32_t line, const char* format, ...) {
  error->line = line;
  char message[200];  // every message is one short line; a quoted excerpt is cut to 24 bytes
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);
  error->message = message;
  return false;
}

// The first byte that no text line holds (controls other than tab), or -1 when there is none.
int first_binary_byte(Line line) {
  for (size_t i = 0; i < line.length; ++i) {
    const unsigned char c = static_cast<unsigned char>(line.text[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return c;
  }
  return -1;
}

// Reads "[-]digits[.digits]" filling the whole text; whole_only refuses the point.
bool read_decimal(const char* text, size_t length, bool whole_only, double* value) {
  size_t i = length > 0 && text[0] == '-' ? 1 : 0;  // an empty value has no first byte
  const size_t digits_start = i;
  while (i < length && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == digits_start) return false;
  if (i < length && text[i] == '.' && !whole_only) {
    const size_t fraction_start = ++i;
    while (i < length && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == fraction_start) return false;
  }
  if (i != length) return false;
  const std::from_chars_result result = std::from_chars(text, text + length, *value);
  return result.ec == std::errc() && result.ptr == text + length;
}

// Splits a data line at runs of spaces into at most FIELD_COUNT fields; returns how many
// fields the line holds, even beyond FIELD_COUNT.
int32_t split_fields(Line line, Line fields[FIELD_COUNT]) {
  int32_t count = 0;
  size_t i = 0;
  while (i < line.length) {
    while (i < line.length && line.text[i] == ' ') ++i;
    if (i == line.length) break;
    const size_t start = i;
    while (i < line.length && line.text[i] != ' ') ++i;
    if (count < FIELD_COUNT) fields[count] = {line.text + start, i - start};
    ++count;
  }
  return count;
}

// Reads the five fields of a data line into point; false with error at the first fault.
bool parse_data_line(Line line, int32_t number, PlotPoint* point, ParseError* error) {
  Line fields[FIELD_COUNT];
  const int32_t count = split_fields(line, fields);
  if (count != FIELD_COUNT) {
    return fail(error, number, "expected %d fields, found %d", FIELD_COUNT, count);
  }
  double values[FIELD_COUNT];
  for (int32_t f = 0; f < FIELD_COUNT; ++f) {
    if (!read_decimal(fields[f].text, fields[f].length, f == DATA_MEMORY_FIELD, &values[f])) {
      return fail(error, number, "field %d (%s) is not a number: \"%.*s\"", f + 1, FIELD_NAMES[f],
                  fields[f].length > 24 ? 24 : static_cast<int>(fields[f].length), fields[f].text);
    }
  }
  if (values[0] < 0) return fail(error, number, "field 1 (%s) is negative", FIELD_NAMES[0]);
  const bool count_fits = values[3] >= 1 && values[3] <= 9007199254740992.0;  // exact in double
  if (!count_fits || values[3] != static_cast<double>(static_cast<int64_t>(values[3]))) {
    return fail(error, number, "field 4 (%s) is not a whole number above 0", FIELD_NAMES[3]);
  }
  int64_t memory = 0;  // read again as an integer: the double may have lost digits
  const Line memory_field = fields[DATA_MEMORY_FIELD];
  const std::from_chars_result result =
      std::from_chars(memory_field.text, memory_field.text + memory_field.length, memory);
  if (result.ec != std::errc() || memory <= 0) {
    return fail(error, number, "field 5 (%s) is not a whole number from 1 to 2^63-1",
                FIELD_NAMES[DATA_MEMORY_FIELD]);
  }
  *point = {values[0], values[1], values[2], values[3], memory};
  return true;
}

// Checks that trailer line index starts with its label and keeps the rest as its value.
bool parse_trailer_line(Line line, int32_t number, int32_t index, Trailer* trailer,
                        ParseError* error) {
  const char* label = TRAILER_LINES[index].label;
  const size_t label_length = std::strlen(label);
  if (line.length < label_length || std::memcmp(line.text, label, label_length) != 0) {
    size_t shown = label_length;  // the label without its trailing blanks
    while (label[shown - 1] == ' ' || label[shown - 1] == '\t') --shown;
    return fail(error, number, "trailer line %d of %d should begin with \"%.*s\"", index + 1,
                TRAILER_LINE_COUNT, static_cast<int>(shown), label);
  }
  const size_t value_length = line.length - label_length;
  if (value_length >= TRAILER_VALUE_LIMIT) {
    return fail(error, number, "trailer line longer than %zu bytes", TRAILER_VALUE_LIMIT);
  }
  std::string& value = trailer->values[index];
  value.assign(line.text + label_length, value_length);
  if (TRAILER_LINES[index].value == VALUE_NET &&
      !read_decimal(value.data(), value_length, false, &trailer->net_zelts)) {
    return fail(error, number, "net ZELTS is not a number: \"%.24s\"", value.c_str());
  }
  return true;
}
// Whether line begins with label.
bool begins_with(Line line, const char* label) {
  const size_t length = std::strlen(label);
  return line.length >= length && std::memcmp(line.text, label, length) == 0;
}

// Reads header line index (copies, placement, topology in that order) into header.
bool parse_header_line(Line line, int32_t number, int32_t index, CopiesHeader* header,
                       ParseError* error) {
  const char* const labels[HEADER_LINE_COUNT] = {COPIES_LABEL, PLACEMENT_LABEL, TOPOLOGY_LABEL};
  const char* label = labels[index];
  if (!begins_with(line, label)) {
    return fail(error, number, "header line %d of %d should begin with \"%.*s\"", index + 1,
                HEADER_LINE_COUNT, static_cast<int>(std::strlen(label) - 1), label);
  }
  const size_t length = std::strlen(label);
  const char* value = line.text + length;
  const size_t value_length = line.length - length;
  if (value_length >= static_cast<size_t>(TOPOLOGY_VALUE_LIMIT)) {
    return fail(error, number, "header line longer than %d bytes", TOPOLOGY_VALUE_LIMIT - 1);
  }
  for (size_t i = 0; i < value_length; ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    if (c < 0x20 || c > 0x7E) return fail(error, number, "header text is not printable ASCII");
  }
  if (index == 0) {
    double copies = 0;
    if (!read_decimal(value, value_length, true, &copies) || copies < 1 || copies > COPIES_MAX) {
      return fail(error, number, "copies is not a whole number from 1 to %d", COPIES_MAX);
    }
    header->copies = static_cast<int32_t>(copies);
  } else {
    (index == 1 ? header->placement : header->topology).assign(value, value_length);
  }
  return true;
}

// Whether line is one of the lines that describe a cluster run before its data lines.
bool is_cluster_header_line(Line line) {
  for (const char* label : {RANKS_LABEL, COPIES_LABEL, HOSTS_LABEL, HOST_LABEL, TOPOLOGY_LABEL}) {
    if (begins_with(line, label)) return true;
  }
  return false;
}
}  // namespace

bool parse_results(const char* bytes, size_t size, ResultsData* data, ParseError* error) {
  data->points.clear();
  data->trailer.present = false;
  data->header = CopiesHeader{false, 1, "", ""};
  if (size == 0) return fail(error, 1, "empty file: no data lines");

  int32_t number = 0;
  int32_t trailer_lines = 0;
  int32_t header_lines = 0;
  bool cluster = false;  // the file of a cluster run, which opens with its ranks
  size_t position = 0;
  while (position < size) {
    const char* start = bytes + position;
    const void* newline = std::memchr(start, '\n', size - position);
    const size_t span = newline ? static_cast<const char*>(newline) - start : size - position;
    position += newline ? span + 1 : span;
    Line line = {start, span};
    if (line.length > 0 && line.text[line.length - 1] == '\r') --line.length;
    ++number;

    const int binary = first_binary_byte(line);
    if (binary >= 0) return fail(error, number, "binary data (byte 0x%02X)", binary);
    if (line.length == 0) return fail(error, number, "empty line");
    if (trailer_lines == TRAILER_LINE_COUNT) {
      return fail(error, number, "text after the end of the trailer");
    }
    if (number == 1 && begins_with(line, RANKS_LABEL)) cluster = true;
    if (cluster && data->points.empty() && is_cluster_header_line(line)) {
      if (line.length >= TRAILER_VALUE_LIMIT)
        return fail(error, number, "header line longer than %zu bytes", TRAILER_VALUE_LIMIT);
      continue;  // the cluster's description: read past it to the data lines
    }
    if (begins_with(line, COPIES_LABEL) && !(data->points.empty() && header_lines == 0)) {
      return fail(error, number, "copies header after the file's first line");
    }
    if (data->points.empty() && trailer_lines == 0 &&
        (begins_with(line, COPIES_LABEL) || (header_lines > 0 && line.text[0] == TRAILER_MARK))) {
      if (header_lines == HEADER_LINE_COUNT) {
        return fail(error, number, "header longer than %d lines", HEADER_LINE_COUNT);
      }
      if (!parse_header_line(line, number, header_lines, &data->header, error)) return false;
      ++header_lines;
      continue;
    }
    if (header_lines > 0 && header_lines < HEADER_LINE_COUNT) {
      return fail(error, number, "header ends after %d of %d lines", header_lines,
                  HEADER_LINE_COUNT);
    }
    if (line.text[0] == TRAILER_MARK || trailer_lines > 0) {
      if (data->points.empty()) return fail(error, number, "trailer before any data line");
      if (!parse_trailer_line(line, number, trailer_lines, &data->trailer, error)) return false;
      ++trailer_lines;
      continue;
    }
    if (data->points.size() == MOST_DATA_LINES) {
      return fail(error, number, "more than %zu data lines", MOST_DATA_LINES);
    }
    PlotPoint point;
    if (!parse_data_line(line, number, &point, error)) return false;
    if (!data->points.empty() && point.subintervals >= data->points.back().subintervals) {
      return fail(error, number, "subinterval count does not fall below the line before");
    }
    data->points.push_back(point);
  }
  if (data->points.empty()) return fail(error, number + 1, "no data lines after the header");
  if (trailer_lines > 0 && trailer_lines < TRAILER_LINE_COUNT) {
    return fail(error, number + 1, "trailer ends after %d of %d lines", trailer_lines,
                TRAILER_LINE_COUNT);
  }
  data->trailer.present = trailer_lines == TRAILER_LINE_COUNT;
  data->header.present = header_lines == HEADER_LINE_COUNT;
  return true;
}
