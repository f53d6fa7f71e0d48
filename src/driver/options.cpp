// The command line of vant: parsing the options and the texts printed for them.
#include "options.h"

#include <cstdio>
#include <cstring>

namespace {
bool is_one_of(const char* word, const char* short_name, const char* long_name) {
  return std::strcmp(word, short_name) == 0 || std::strcmp(word, long_name) == 0;
}

constexpr const char* USAGE =
    "Usage: vant [-h | --help] [-V | --version]\n"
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
    "\n"
    "Ctrl-C: while the dots are printed, the first Ctrl-C ends the measurements after the\n"
    "current one; VANT goes on with the points it has and VANT.results is complete.\n"
    "A second Ctrl-C, or one at any other time, ends VANT at once and removes the\n"
    "unfinished VANT.results.\n"
    "\n"
    "Exit status:\n"
    "  0    the run ended, or this data type is too small to time anything\n"
    "  1    VANT.results could not be opened or written, or nothing could be measured\n"
    "  2    a bad command-line argument\n"
    "  130  ended by Ctrl-C\n";
}  // namespace

ProgramOptions parse_program_options(int argc, char* const* argv) {
  ProgramOptions options{ACTION_RUN, nullptr};
  for (int i = 1; i < argc; ++i) {
    if (!read_help_or_version(argv[i], &options.action))
      return ProgramOptions{ACTION_BAD_ARGUMENT, argv[i]};
  }
  return options;
}

bool read_help_or_version(const char* word, ProgramAction* action) {
  if (is_one_of(word, "-h", "--help")) {
    *action = ACTION_HELP;
  } else if (is_one_of(word, "-V", "--version")) {
    if (*action != ACTION_HELP) *action = ACTION_VERSION;
  } else {
    return false;
  }
  return true;
}

void print_usage(FILE* out) {
  std::fputs(USAGE, out);
}

void print_version(FILE* out) {
  std::fputs("vant " VANT_VERSION "\n", out);
}

void print_bad_argument(FILE* err, const char* argument) {
  const bool option = argument[0] == '-' && argument[1] != '\0';
  std::fputs(option ? "vant: unknown option '" : "vant: unexpected argument '", err);
  print_escaped(err, argument);
  std::fputs("'; see 'vant --help'\n", err);
}

void print_escaped(FILE* err, const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte < 0x20 || byte == 0x7f) {
      std::fprintf(err, "\\x%02x", byte);
    } else {
      std::fputc(byte, err);
    }
  }
}
