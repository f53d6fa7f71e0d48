// Reading a results file: a header of copies or of a cluster, data lines, an optional trailer.
#include "results_parse.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "cluster_header.h"
#include "conditions_header.h"
#include "text_lines.h"

namespace {
constexpr int32_t FIELD_COUNT = DATA_FIELD_COUNT;
constexpr int32_t TIME_FIELD = 0;
constexpr int32_t RATE_FIELD = 1;
constexpr int32_t QUALITY_FIELD = 2;
constexpr int32_t COUNT_FIELD = 3;
constexpr const char* FIELD_NAMES[FIELD_COUNT] = {"seconds per call", "ZELTS", "quality",
                                                  "subintervals", "memory in bytes"};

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

/*
** How far the quality read may lie from the time read times the rate read. The benchmark prints
** its time t to 10 decimals, so the time t' read lies within TIME_ROUNDING of it; it prints its
** rate r and its quality q, the product t r rounded once to a double, as whole numbers, so the
** rate r' and the quality q' read lie within WHOLE_ROUNDING of r and q. As t r - t' r' =
** -(t (r' - r) + r' (t' - t)) and t <= t' + TIME_ROUNDING,
**   |q' - t' r'| <= WHOLE_ROUNDING (1 + t' + TIME_ROUNDING) + TIME_ROUNDING r' + |q - t r|.
** |q - t r| is one rounding of at most 2^-53 t r, and t r <= (t' + TIME_ROUNDING)(r' +
** WHOLE_ROUNDING); reading t', r' and q' and forming t' r' here add four more of the same size,
** so ROUNDING_SLACK (2^-50, eight of them) of that product covers all five. The bound's own sum
** and the difference it bounds are rounded too: the factor 1 + ROUNDING_SLACK covers them.
*/
constexpr double TIME_ROUNDING = 5e-11;  // half the last of 10 decimals
constexpr double WHOLE_ROUNDING = 0.5;   // half of a whole number's last digit
constexpr double ROUNDING_SLACK = 0x1p-50;

// Whether quality, as read, can be the product of time and rate the benchmark printed.
bool quality_matches(double time, double rate, double quality) {
  const double time_most = time + TIME_ROUNDING;  // the largest time that prints as time
  const double rate_most = rate + WHOLE_ROUNDING;
  const double most = (WHOLE_ROUNDING * (1 + time_most) + TIME_ROUNDING * rate +
                       ROUNDING_SLACK * (time_most * rate_most)) *
                      (1 + ROUNDING_SLACK);
  return std::fabs(quality - time * rate) <= most;
}

// Refuses field f of a data line as "out of range", quoting it.
bool fail_out_of_range(ParseError* error, int32_t number, int32_t f, Line field) {
  return fail(error, number, "field %d (%s) is out of range: \"%s\"", f + 1, FIELD_NAMES[f],
              excerpt(field).c_str());
}

// Reads the five fields of a data line into point; false with error at the first fault.
bool parse_data_line(Line line, int32_t number, DataPoint* point, ParseError* error) {
  Line fields[FIELD_COUNT];
  const int32_t count = split_fields(line, fields);
  if (count != FIELD_COUNT) {
    return fail(error, number, "expected %d fields, found %d", FIELD_COUNT, count);
  }
  double values[FIELD_COUNT];
  for (int32_t f = 0; f < FIELD_COUNT; ++f) {
    const NumberRead read =
        read_decimal(fields[f].text, fields[f].length, f == DATA_MEMORY_FIELD, &values[f]);
    if (read != NUMBER_READ) {
      return fail(error, number, "field %d (%s) is %s: \"%s\"", f + 1, FIELD_NAMES[f],
                  number_fault(read), excerpt(fields[f]).c_str());
    }
  }
  for (int32_t f = TIME_FIELD; f <= QUALITY_FIELD; ++f) {  // -0 too: no run prints it
    if (std::signbit(values[f])) {
      return fail(error, number, "field %d (%s) is negative", f + 1, FIELD_NAMES[f]);
    }
  }
  if (values[TIME_FIELD] == 0) {
    return fail(error, number, "field 1 (%s) is 0", FIELD_NAMES[TIME_FIELD]);
  }
  const double subintervals = values[COUNT_FIELD];
  if (subintervals > INT32_MAX) {
    return fail_out_of_range(error, number, COUNT_FIELD, fields[COUNT_FIELD]);
  }
  if (subintervals < 1 || subintervals != std::floor(subintervals)) {
    return fail(error, number, "field 4 (%s) is not a whole number above 0",
                FIELD_NAMES[COUNT_FIELD]);
  }
  int64_t memory = 0;  // read again as an integer: the double may have lost digits
  const Line memory_field = fields[DATA_MEMORY_FIELD];
  const std::from_chars_result result =
      std::from_chars(memory_field.text, memory_field.text + memory_field.length, memory);
  if (result.ec != std::errc()) {
    return fail_out_of_range(error, number, DATA_MEMORY_FIELD, memory_field);
  }
  if (memory != REPORTED_BYTES_PER_SUBINTERVAL * static_cast<int64_t>(subintervals)) {
    return fail(error, number, "field 5 (%s) is not %lld x field 4", FIELD_NAMES[DATA_MEMORY_FIELD],
                static_cast<long long>(REPORTED_BYTES_PER_SUBINTERVAL));
  }
  if (!quality_matches(values[TIME_FIELD], values[RATE_FIELD], values[QUALITY_FIELD])) {
    return fail(error, number, "field 3 (%s) is not field 1 x field 2", FIELD_NAMES[QUALITY_FIELD]);
  }
  *point = {values[TIME_FIELD], values[RATE_FIELD], values[QUALITY_FIELD], subintervals, memory};
  return true;
}

// Checks that trailer line index starts with its label and keeps the rest as its value.
bool parse_trailer_line(Line line, int32_t number, int32_t index, Trailer* trailer,
                        ParseError* error) {
  const char* label = TRAILER_LINES[index].label;
  const size_t label_length = std::strlen(label);
  if (!begins_with(line, label)) {
    return fail_label(error, number, "trailer", index, TRAILER_LINE_COUNT, label);
  }
  const size_t value_length = line.length - label_length;
  if (value_length >= TRAILER_VALUE_LIMIT) {
    return fail(error, number, "trailer line longer than %zu bytes", TRAILER_VALUE_LIMIT);
  }
  std::string& value = trailer->values[index];
  value.assign(line.text + label_length, value_length);
  if (TRAILER_LINES[index].value == VALUE_NET) {
    const NumberRead read = read_decimal(value.data(), value_length, false, &trailer->net_zelts);
    if (read != NUMBER_READ) {
      return fail(error, number, "net ZELTS is %s: \"%s\"", number_fault(read),
                  excerpt({value.data(), value_length}).c_str());
    }
  }
  return true;
}
// Reads header line index (copies, placement, topology in that order) into header.
bool parse_header_line(Line line, int32_t number, int32_t index, CopiesHeader* header,
                       ParseError* error) {
  const char* const labels[HEADER_LINE_COUNT] = {COPIES_LABEL, PLACEMENT_LABEL, TOPOLOGY_LABEL};
  const char* label = labels[index];
  Line value;
  if (!read_labelled_value(line, label, "header", index, HEADER_LINE_COUNT, number, &value,
                           error)) {
    return false;
  }
  if (index == 0) return read_count(value, COPIES_MAX, "copies", number, &header->copies, error);
  (index == 1 ? header->placement : header->topology).assign(value.text, value.length);
  return true;
}
}  // namespace

bool parse_results(const char* bytes, size_t size, ResultsData* data, ParseError* error) {
  data->points.clear();
  data->trailer.present = false;
  data->header = CopiesHeader{false, 1, "", ""};
  data->cluster = ClusterHeader{false, 1, 1, {}};
  data->conditions = ConditionsHeader{false, SweepConditions{false, 0, false, 0, 0, false, 0}};
  if (size == 0) return fail(error, 1, "empty file: no data lines");

  int32_t number = 0;
  int32_t trailer_lines = 0;
  int32_t header_lines = 0;
  int32_t condition_lines = 0;
  ClusterReading reading{CLUSTER_RANKS, 0, 0, {}};  // of a cluster's header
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
    if (number == 1 && begins_with(line, RANKS_LABEL)) data->cluster.present = true;
    if (data->cluster.present && data->points.empty() && takes_cluster_line(&reading, line)) {
      if (!read_cluster_line(line, number, &reading, &data->cluster, error)) return false;
      continue;
    }
    const bool header_done = header_lines == HEADER_LINE_COUNT ||
                             (data->cluster.present && reading.next == CLUSTER_DONE);
    if (data->points.empty() && header_done && condition_lines < CONDITION_LINE_COUNT &&
        (condition_lines > 0 || begins_with(line, STEAL_LABEL))) {
      if (!read_conditions_line(line, number, condition_lines, &data->conditions.during, error))
        return false;
      ++condition_lines;
      continue;
    }
    if (begins_with(line, COPIES_LABEL) && number != 1) {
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
    DataPoint point;
    if (!parse_data_line(line, number, &point, error)) return false;
    if (!data->points.empty() && point.subintervals >= data->points.back().subintervals) {
      return fail(error, number, "subinterval count does not fall below the line before");
    }
    data->points.push_back(point);
  }
  if (data->cluster.present && !finish_cluster_header(&reading, number + 1, error)) return false;
  if (data->points.empty()) return fail(error, number + 1, "no data lines after the header");
  if (trailer_lines > 0 && trailer_lines < TRAILER_LINE_COUNT) {
    return fail(error, number + 1, "trailer ends after %d of %d lines", trailer_lines,
                TRAILER_LINE_COUNT);
  }
  data->trailer.present = trailer_lines == TRAILER_LINE_COUNT;
  data->header.present = header_lines == HEADER_LINE_COUNT;
  data->conditions.present = condition_lines == CONDITION_LINE_COUNT;
  return true;
}

int64_t kernel_count(const ResultsData* data) {
  const ClusterHeader& cluster = data->cluster;
  return cluster.present ? int64_t{cluster.ranks} * cluster.copies : data->header.copies;
}

double recomputed_net_zelts(const ResultsData* data) {
  const std::vector<DataPoint>& points = data->points;
  double net_zelts = points[0].rate;  // the largest count comes first in the file
  for (size_t i = 1; i < points.size(); ++i) {
    net_zelts = add_net_term(net_zelts, points[i].rate, points[i].time, points[i - 1].time);
  }
  return net_zelts;
}
