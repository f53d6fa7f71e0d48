// The command line of vant and vant-mpi: parsing the options and the texts printed for them.
#include "options.h"

#include <cstdio>
#include <cstring>

#include "terminal_text.h"

namespace {
bool is_one_of(const char* word, const char* short_name, const char* long_name) {
  // Whole words only: an abbreviation such as "--hel" matches neither name.
  return std::strcmp(word, short_name) == 0 || std::strcmp(word, long_name) == 0;
}

// The first form takes its value from the next argument, the second carries it after the equals
// sign.
constexpr const char* COPIES_OPTION = "--copies";
constexpr const char* COPIES_PREFIX = "--copies=";

// A count of copies: 1 to COPIES_MAX in decimal digits only (no sign, blank or suffix); else -1.
int32_t copies_count(const char* value) {
  int32_t copies = 0;
  for (const char* c = value; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return -1;
    // "12" goes 0, 1, 12. Leading zeros are harmless: "007" gives 7. Testing the limit after each
    // digit means the next multiplication starts from at most COPIES_MAX.
    copies = copies * 10 + (*c - '0');
    if (copies > COPIES_MAX) return -1;  // stops before the count could overflow
  }
  return copies >= 1 ? copies : -1;  // also refuses the empty value
}

// The value of --copies: a count as copies_count reads it, or COPIES_ALL for "all"; else -1.
int32_t copies_value(const char* value) {
  // The parser takes a negative result as a refusal, so COPIES_ALL must not be negative; nor may
  // it be 1, which main runs as the classic single run.
  if (std::strcmp(value, "all") == 0) return COPIES_ALL;
  return copies_count(value);
}

// If word is -h/--help or -V/--version, records it in *action (help wins over version) and
// returns true; otherwise returns false and leaves *action alone.
bool read_help_or_version(const char* word, ProgramAction* action) {
  if (is_one_of(word, "-h", "--help")) {
    *action = ACTION_HELP;
  } else if (is_one_of(word, "-V", "--version")) {
    // Makes the order irrelevant: "-h -V" keeps help, and "-V -h" replaces version by help.
    if (*action != ACTION_HELP) *action = ACTION_VERSION;
  } else {
    // The parser reports such a word as a bad argument.
    return false;
  }
  return true;
}

// Prints an argument as terminal_text shows it, cut past SHOWN_ARGUMENT_BYTES.
void print_escaped(FILE* err, const char* argument) {
  // The temporary string lives until the end of this statement, so its c_str() stays valid
  // throughout the fputs call.
  std::fputs(terminal_text(argument, SHOWN_ARGUMENT_BYTES).c_str(), err);
}
}  // namespace

// This text is a printf format: its single %d receives COPIES_MAX in print_usage, and a literal
// percent sign added here would have to be doubled.
const char VANT_USAGE[] =
    "Usage: vant [-h | --help] [-V | --version] [--copies P | --copies all]\n"
    "\n"
    "VANT measures how quickly this computer tightens the bounds of one fixed numerical\n"
    "integration. It times the work at a rising number of subintervals, printing one dot\n"
    "per measurement, and folds the measured points into one figure, the net ZELTS.\n"
    "Run without options, it asks for a memory limit in kilobytes (Return for none), runs\n"
    "the measurements, prints the net ZELTS and offers a questionnaire about you and the\n"
    "machine, for sending the results in.\n"
    "\n"
    "Results: the file VANT.results in the current folder, one line per measured point,\n"
    "then the questionnaire's answers. A file of that name is replaced at start-up.\n"
    "\n"
    "Unattended: pipe the answers in, one per line. For example\n"
    "  printf '\\nn\\n' | vant\n"
    "runs with no memory limit and declines the questionnaire.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this text and exit\n"
    "  -V, --version  print the version and exit\n"
    "  --copies P     time P copies of the work at once, one thread each, placed on the\n"
    "                 machine's cores before their second hardware threads and spread over\n"
    "                 its packages and NUMA nodes; P is 1 to %d, or 'all' for one per core.\n"
    "                 Rates are those of all copies together. More copies than hardware\n"
    "                 threads are refused. 1, the default, is the classic single run.\n"
#ifndef VANT_HAVE_HWLOC
    "                 This build lacks hwloc, which more than one copy needs: install\n"
    "                 libhwloc-dev and pkg-config, then build again (make run does).\n"
#endif
    "\n"
    "Ctrl-C: while the dots are printed, the first Ctrl-C ends the measurements after the\n"
    "current one; VANT goes on with the points it has and VANT.results is complete.\n"
    "A second Ctrl-C, or one at any other time, ends VANT at once and removes the\n"
    "unfinished VANT.results. So do SIGTERM, SIGHUP (the terminal closed) and SIGPIPE\n"
    "(the reader of the output went away).\n"
    "\n"
    "Exit status:\n"
    "  0    the run ended, or this data type is too small to time anything\n"
    "  1    VANT.results could not be opened or written, or nothing could be measured\n"
    "  2    a bad command-line argument\n"
    "  130  ended by Ctrl-C\n"
    "  129, 141, 143  ended by SIGHUP, SIGPIPE, SIGTERM\n";

// Reads the words left to right and stops at the first bad one, dropping what was gathered before
// it: "-h --copies 0" is an error, not a request for help. A valid help or version word does not
// end the scan, so later words are still checked.
ProgramOptions parse_program_options(int argc, char* const* argv) {
  ProgramOptions options{ACTION_RUN, nullptr, 1};
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    // The prefix includes the equals sign, so "--copies4" is not taken for this option and ends as
    // a bad argument.
    const bool joined = std::strncmp(word, COPIES_PREFIX, std::strlen(COPIES_PREFIX)) == 0;
    if (joined || std::strcmp(word, COPIES_OPTION) == 0) {
      // The separate form consumes the next word whatever it looks like: "--copies --help" reports
      // "--help" as the bad value. With no word left, value is null, which print_bad_copies words
      // differently.
      const char* value =
          joined ? word + std::strlen(COPIES_PREFIX) : (i + 1 < argc ? argv[++i] : nullptr);
      const int32_t copies = value != nullptr ? copies_value(value) : -1;
      if (copies < 0) return ProgramOptions{ACTION_BAD_COPIES, value, 1};
      // A repeated option overrides the earlier one: "--copies 2 --copies 4" runs 4.
      options.copies = copies;
    } else if (!read_help_or_version(word, &options.action)) {
      return ProgramOptions{ACTION_BAD_ARGUMENT, word, 1};
    }
  }
  return options;
}

void print_usage(FILE* out, const char* usage) {
  // usage serves as the format itself, so it may hold no conversion other than one %d.
  std::fprintf(out, usage, COPIES_MAX);
}

void print_version(FILE* out, const char* program) {
  // VANT_VERSION is joined to the format at compile time, so it must be a string literal without a
  // percent sign.
  std::fprintf(out, "%s " VANT_VERSION "\n", program);
}

void print_bad_argument(FILE* err, const char* program, const char* argument) {
  // A lone "-" counts as an unexpected argument. For an empty argument the first test fails, so
  // the byte past its terminating zero is not read.
  const bool option = argument[0] == '-' && argument[1] != '\0';
  std::fprintf(err, option ? "%s: unknown option '" : "%s: unexpected argument '", program);
  // The argument goes through the escaping printer instead of a %s, so control bytes in it reach
  // the terminal as \xHH.
  print_escaped(err, argument);
  std::fprintf(err, "'; see '%s --help'\n", program);
}

void print_bad_copies(FILE* err, const char* program, const char* value) {
  // Null means the option came last with nothing after it; "--copies=" gives an empty value
  // instead and is reported as ''.
  if (value == nullptr) {
    std::fprintf(err, "%s: --copies needs a value", program);
  } else {
    std::fprintf(err, "%s: bad --copies value '", program);
    print_escaped(err, value);
    std::fputc('\'', err);
  }
  // Completes either opening, so both messages end with the accepted range and the help hint on
  // one line.
  std::fprintf(err, ": a whole number from 1 to %d, or 'all'; see '%s --help'\n", COPIES_MAX,
               program);
}
