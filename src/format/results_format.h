// The results file's layout, written by the benchmark and read back by the results reader.
#ifndef VANT_FORMAT_RESULTS_FORMAT_H
#define VANT_FORMAT_RESULTS_FORMAT_H

#include <cinttypes>
#include <cstdint>

// Every line of the file, data or trailer, ends in CR LF.
constexpr const char* LINE_END = "\r\n";

/*
** A data line: time per kernel call, rate, time * rate, the count as a double, and the memory
** figure. The memory figure is 64 bits wide so that counts whose bytes pass 2^31 show their
** true size.
*/
constexpr const char* DATA_LINE_FORMAT = "%12.10lf %10.0lf %12.0lf %12.0lf %10" PRId64 "\r\n";
constexpr int32_t DATA_FIELD_COUNT = 5;
constexpr int32_t DATA_MEMORY_FIELD = 4;  // the only whole-number field

// Bytes per subinterval as reported on the console and in the results file (a timed run
// charges 96).
constexpr int64_t REPORTED_BYTES_PER_SUBINTERVAL = 84;

/*
** The header of a run of several copies at once, written before its first data line (a
** one-copy run writes none): one line per label, the label then its value. The copies line
** holds P; the placement line what the copies occupy, as PLACEMENT_FORMAT; the topology line
** the machine's description, printable ASCII of at most TOPOLOGY_VALUE_LIMIT - 1 bytes.
*/
constexpr const char* COPIES_LABEL = "#Copies: ";
constexpr const char* PLACEMENT_LABEL = "#Placement: ";
constexpr const char* TOPOLOGY_LABEL = "#Topology: ";
constexpr const char* PLACEMENT_FORMAT = "cores=%d threads=%d packages=%d numa=%d";
constexpr int32_t TOPOLOGY_VALUE_LIMIT = 400;
constexpr int32_t HEADER_LINE_COUNT = 3;
constexpr int32_t COPIES_MAX = 4096;  // the most copies a run may have

// The lines that open the file of a cluster run, before its data lines: RANKS_LABEL R, then
// COPIES_LABEL with the copies each rank runs, HOSTS_LABEL H, then per host HOST_LABEL with its
// rank count and its name (which runs to the line end) and that host's TOPOLOGY_LABEL line.
constexpr const char* RANKS_LABEL = "#Ranks: ";
constexpr const char* HOSTS_LABEL = "#Hosts: ";
constexpr const char* HOST_LABEL = "#Host: ";

// Names of the computation and index types, recorded in the trailer.
constexpr const char* computation_type_name = "double";
constexpr const char* index_type_name = "int";

// Every trailer line begins with this character; no data line does.
constexpr char TRAILER_MARK = '#';

// What fills a trailer line after its label.
enum TrailerValue : int32_t {
  VALUE_ANSWERS,  // the answers to the line's questions, joined by ANSWER_SEPARATOR
  VALUE_FIXED,    // a fixed text, written without a question
  VALUE_NET,      // the net figure, written with NET_FIGURE_FORMAT
};

constexpr const char* ANSWER_SEPARATOR = ", ";
constexpr const char* NET_FIGURE_FORMAT = "%lf";

// One trailer line: its label (with the blanks before the value), the name under which tools
// show its value, and what fills it.
struct TrailerLine {
  const char* label;
  const char* key;
  TrailerValue value;
  const char* fixed;           // the text of a VALUE_FIXED line
  const char* const* prompts;  // the questions of a VALUE_ANSWERS line, in the order asked
  int32_t prompt_count;
};

constexpr int32_t TRAILER_LINE_COUNT = 18;

// The trailer's lines in file order.
extern const TrailerLine TRAILER_LINES[TRAILER_LINE_COUNT];

// The keys of the trailer lines that hold a person's answers: name, address (street, city,
// state and country on one line) and e-mail.
constexpr const char* PERSONAL_KEYS[] = {"name", "address", "email"};

/*
** One step of the net figure. The figure starts at the rate of the largest count and takes the
** other samples from the next smaller count down: it returns (rate - (rate / next_time) * time)
** + net_zelts, where rate and time are the sample's and next_time is the time of the next
** larger count, evaluated in that order (division, product, difference, sum).
*/
double add_net_term(double net_zelts, double rate, double time, double next_time);

#endif
