// Reading a results file from a byte buffer into plain records, and the figures they give.
#ifndef VANT_RESULTS_PARSE_H
#define VANT_RESULTS_PARSE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "results_format.h"
#include "sweep_conditions.h"

// A run writes one data line per sample it keeps, at most 200; a thousand leaves room for a
// build with a larger table, and more is no run's results (a log, a data dump) but a file to
// refuse before it is charted as thousands of points.
constexpr size_t MOST_DATA_LINES = 1000;
// An answer is at most 255 bytes, and the address line holds four answers and three
// separators (1026 bytes): a value of TRAILER_VALUE_LIMIT bytes or more was not written by the
// benchmark.
constexpr size_t TRAILER_VALUE_LIMIT = 1100;

// One data line, as read: only what a run can write is accepted.
struct DataPoint {
  double time;          // seconds per kernel call, above 0
  double rate;          // ZELTS, 0 or more
  double quality;       // time * rate as written, within its digits' rounding of it
  double subintervals;  // the count n, a whole number from 1 to 2^31-1
  int64_t memory;       // bytes, exactly 84 per subinterval
};

// The trailer: the text after each line's label, and the net figure of its last line.
// clang-tidy 14 names the index of the array's implicit copy (__i0) as if this code had
// declared it. NOLINTNEXTLINE(bugprone-reserved-identifier)
struct Trailer {
  bool present;
  std::string values[TRAILER_LINE_COUNT];
  double net_zelts;
};

// The header of a run of several copies; a one-copy file has none and reads as 1 copy.
struct CopiesHeader {
  bool present;
  int32_t copies;  // 1 to COPIES_MAX
  std::string placement;
  std::string topology;  // printable ASCII, shorter than TOPOLOGY_VALUE_LIMIT
};

// One host of a cluster run: how many of its ranks ran there, its name and its machine.
struct ClusterHost {
  int32_t ranks;         // 1 to the cluster's ranks
  std::string name;      // printable ASCII without blanks
  std::string topology;  // as a copies header's
};

// The header of a cluster run, each rank running the same copies; other files have none.
struct ClusterHeader {
  bool present;
  int32_t ranks;                   // 1 to INT32_MAX
  int32_t copies;                  // per rank, 1 to COPIES_MAX
  std::vector<ClusterHost> hosts;  // distinct, in file order; their ranks add up to ranks
};

// What the machine did during the sweep, as the lines after a copies or cluster header give it;
// absent in a one-copy file and in files written before these lines existed.
struct ConditionsHeader {
  bool present;
  SweepConditions during;
};

// A whole results file: its header (of copies or of a cluster) and the conditions during its
// sweep, the data lines in file order (decreasing count), then the trailer.
struct ResultsData {
  CopiesHeader header;
  ClusterHeader cluster;
  ConditionsHeader conditions;
  std::vector<DataPoint> points;
  Trailer trailer;
};

// Where and why a file was refused: the line from 1 (one past the last when the file ends too
// soon) and the reason, one line without a line end.
struct ParseError {
  int32_t line;
  std::string message;
};

// Parses size bytes (LF or CR LF line ends, the last line end optional) into data. Returns
// false and fills error at the first fault; data is then unspecified. Reads nothing but the
// buffer, so any bytes at all may be handed in.
bool parse_results(const char* bytes, size_t size, ResultsData* data, ParseError* error);

// How many copies of the kernel ran at once: ranks x copies per rank on a cluster, else copies.
int64_t kernel_count(const ResultsData* data);

// The net figure from the data lines alone: the first line's rate (the largest count), then,
// moving down the file towards the smallest count, each line's rate less its rate scaled by its
// time over the time of the line above, added in that order. Needs at least one point.
double recomputed_net_zelts(const ResultsData* data);

#endif
