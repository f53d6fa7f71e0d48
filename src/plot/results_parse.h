// Reading a results file: its data lines and its optional 18-line trailer, from a byte buffer.
#ifndef VANT_PLOT_RESULTS_PARSE_H
#define VANT_PLOT_RESULTS_PARSE_H

#include <cstddef>
#include <cstdint>

#include "results_format.h"

constexpr int32_t POINT_CAPACITY = 1000;
constexpr int32_t TRAILER_VALUE_CAPACITY = 1100;  // the address line holds four answers
constexpr int32_t MESSAGE_CAPACITY = 200;

// One data line, as read.
struct PlotPoint {
  double time;          // seconds per kernel call
  double rate;          // ZELTS
  double quality;       // time * rate as written
  double subintervals;  // the count n
  int64_t memory;       // bytes, 84 per subinterval
};

// The trailer: the text after each line's label, and the net figure of its last line.
struct Trailer {
  bool present;
  char values[TRAILER_LINE_COUNT][TRAILER_VALUE_CAPACITY];
  double net_zelts;
};

// A whole results file: the data lines in file order (decreasing count), then the trailer.
struct ResultsData {
  PlotPoint points[POINT_CAPACITY];
  int32_t point_count;
  Trailer trailer;
};

// Where and why a file was refused. Line 0 stands for the file as a whole.
struct ParseError {
  int32_t line;
  char message[MESSAGE_CAPACITY];
};

// Parses size bytes (LF or CR LF line ends, the last line end optional) into data. Returns
// false and fills error at the first fault; data is then unspecified. Reads nothing but the
// buffer, so any bytes at all may be handed in.
bool parse_results(const char* bytes, size_t size, ResultsData* data, ParseError* error);

#endif
