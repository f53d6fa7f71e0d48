// The command line of vant and vant-mpi: parsing the options and the texts printed for them.
#include "options.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "command_line.h"
#include "program_lines.h"
#include "sweeps_file.h"
#include "terminal_text.h"

namespace {
// The parser and the messages share these long names through long_name, but VANT_USAGE and parts
// of the messages spell the names out again, so a renamed option must be changed there by hand.
constexpr ValueOption COPIES_OPTION = {nullptr, "--copies"};
constexpr const char* CHECK_OPTION = "--check";
constexpr ValueOption SWEEPS_OPTION = {nullptr, "--sweeps"};
constexpr ValueOption SEED_OPTION = {nullptr, "--seed"};

// A count of copies: 1 to COPIES_MAX in decimal digits only (no sign, blank or suffix); else -1.
int32_t copies_count(const char* value) {
  int32_t copies = 0;
  for (const char* c = value; *c != '\0'; ++c) {
    // Leading zeros pass, as "007" reads as 7, while "+7", " 7" and "7x" each meet a character
    // outside the digits and give -1.
    if (*c < '0' || *c > '9') return -1;
    copies = copies * 10 + (*c - '0');
    if (copies > COPIES_MAX) return -1;  // stops before the count could overflow
  }
  return copies >= 1 ? copies : -1;  // also refuses the empty value
}

// A whole number from 0 to most in decimal digits only into value; false otherwise.
bool whole_value(const char* value, uint64_t most, uint64_t* whole) {
  // Null stands for an option given without its value. Refusing it here lets the callers for
  // --sweeps and --seed pass on whatever take_value left, with no test of their own.
  if (value == nullptr || *value == '\0') return false;
  uint64_t number = 0;
  for (const char* c = value; *c != '\0'; ++c) {
    // For a character below '0' this wraps to a huge number, which does no harm because the next
    // line tests the character before it uses digit.
    const auto digit = static_cast<uint64_t>(*c - '0');
    // Asks whether number * 10 + digit would pass most without computing it. With most 1000 and
    // number 100, a next digit 0 gives 1000 / 10 = 100 and is accepted as 1000; a next digit 1
    // gives 999 / 10 = 99, less than 100, so 1001 is refused. The subtraction needs most to be at
    // least 9, or it would wrap for larger digits.
    if (*c < '0' || *c > '9' || number > (most - digit) / 10) return false;  // no overflow
    number = number * 10 + digit;
  }
  *whole = number;
  // The result is written only on success, so after a refusal the caller's variable keeps its old
  // value.
  return true;
}

// The value of --copies: a count as copies_count reads it, or COPIES_ALL for "all"; else -1.
int32_t copies_value(const char* value) {
  // The match is exact: "ALL" goes on to copies_count and is refused at its first letter.
  if (std::strcmp(value, "all") == 0) return COPIES_ALL;
  return copies_count(value);
}
}  // namespace

// This text is itself the format print_usage hands to fprintf, so a per cent sign added to the
// wording must be doubled, and a second conversion would have no argument to read. The adjacent
// literals join into one string, which is how the hwloc paragraph can drop in or out between them.
// The extern declaration in options.h gives the constant its external linkage; without it a const
// array here would be private to this source.
const char VANT_USAGE[] =
    "Usage: vant [-h | --help] [-V | --version] [--check] [--copies P | --copies all]\n"
    "            [--sweeps K [--seed S]]\n"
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
    "Next, see the run with vant-plot and send it to an archive with vant-submit:\n"
    "  vant-plot VANT.results -o run.svg\n"
    "  vant-submit --to URL VANT.results\n"
    "\n"
    "Unattended: pipe the answers in, one per line. For example\n"
    "  printf '\\nn\\n' | vant\n"
    "runs with no memory limit and declines the questionnaire.\n"
    "\n"
    "A small memory limit: a count takes 96 bytes a subinterval and the counts double\n"
    "from 2, so a limit caps the largest count. One call at that count must last long\n"
    "enough for the millisecond clock to time it; where it does not, vant prints \"Data\n"
    "type for vant is too small\", ends with status 0 and leaves VANT.results empty.\n"
    "On a 2.1 GHz AMD EPYC the least limit that works every time is 6145 KB (65536\n"
    "subintervals); 4096 and 6144 KB cap the count at 32768, whose call lasts about a\n"
    "millisecond, and are refused within a tenth of a second more often than not.\n"
    "With --copies P the copies share the limit: give P times 6144 KB, plus 1. A run\n"
    "the limit lets start still takes minutes: 19 at 8192 KB, as a user measured, and\n"
    "half an hour or more without a limit.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this text and exit\n"
    "  -V, --version  print the version and exit\n"
    "  --check        print what on this machine spoils timings now, each with its reading\n"
    "                 and what to do: a frequency governor other than performance, turbo\n"
    "                 or boost, stolen time, processors kept busy, thermal throttling, a\n"
    "                 hypervisor, processors at different clock rates, transparent huge\n"
    "                 pages always on; exit 1 when one does. It also shows the address-\n"
    "                 space randomisation. A reading this machine does not give is shown\n"
    "                 as unknown.\n"
    "  --copies P     time P copies of the work at once, one thread each, placed on the\n"
    "                 machine's cores before their second hardware threads and spread over\n"
    "                 its packages and NUMA nodes; P is 1 to %d, or 'all' for one per core.\n"
    "                 Rates are those of all copies together. More copies than hardware\n"
    "                 threads are refused. 1, the default, is the classic single run.\n"
    "  --sweeps K     measure K times after one dialogue and one calibration, each\n"
    "                 sweep in a process of its own, the same counts in a new random order\n"
    "                 after the first; VANT.results gets each count's median, VANT.sweeps\n"
    "                 beside it every trial. K is 1 (the classic run) to 1000.\n"
    "  --seed S       the seed of the sweeps' orders (0 to 2^64-1), drawn at random if\n"
    "                 not given; the sweeps file records it.\n"
#ifndef VANT_HAVE_HWLOC
    "                 This build lacks hwloc, which more than one copy needs: install\n"
    "                 libhwloc-dev and pkg-config, then build again (make run does).\n"
#endif
    "\n"
    "Ctrl-C: while the dots are printed, the first Ctrl-C ends the measurements after the\n"
    "current one; VANT goes on with the points it has and VANT.results is complete.\n"
    "While the # marks are printed, the first Ctrl-C ends the re-timing of slow points:\n"
    "each keeps its last whole time, forced to the next larger point's if slower, and\n"
    "VANT.results is complete.\n"
    "With --sweeps, the first Ctrl-C in the first sweep stops it as above; in a later\n"
    "sweep it leaves that sweep out; VANT goes on with the sweeps it has.\n"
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

// Takes the words from left to right, trying the options with values first, then --check, then
// help and version. A refusal returns at once, so words after it go unread and a help request
// before it is dropped. Accepted options only fill in the result, and a repeated one overwrites
// its earlier value. The rule that joins --seed to --sweeps waits until all words are read.
ProgramOptions parse_program_options(int argc, char* const* argv) {
  ProgramOptions options{ACTION_RUN, nullptr, 1, 1, false, 0, nullptr};
  // Builds a fresh result with the default settings, so nothing accepted earlier leaks into a
  // refusal. The parameters name the option before the value, while the structure holds the value
  // second and the option last.
  const auto refused = [](ProgramAction action, const char* option, const char* value) {
    return ProgramOptions{action, value, 1, 1, false, 0, option};
  };
  CommandLine line = command_line(argc, argv);
  const char* word = nullptr;
  while (next_word(&line, &word, nullptr)) {  // no operands, no "--": all refused below
    const char* value = nullptr;
    const ValueMatch copies = take_value(&line, word, COPIES_OPTION, &value);
    if (copies != VALUE_NOT_NAMED) {
      // copies_value compares its argument as a string and cannot take null, so it is called only
      // when a value was taken; a missing one becomes -1 directly. COPIES_ALL must not be
      // negative, or the next line would refuse "all".
      options.copies = copies == VALUE_TAKEN ? copies_value(value) : -1;
      if (options.copies < 0) return refused(ACTION_BAD_COPIES, nullptr, value);
      continue;
    }
    uint64_t whole = 0;
    // A missing value is not told apart here as it is for --copies: value is then still null,
    // whole_value refuses it, and the null reaches print_bad_sweeps, which words the message
    // accordingly.
    if (take_value(&line, word, SWEEPS_OPTION, &value) != VALUE_NOT_NAMED) {
      // whole_value accepts 0, so the lower bound of 1 is tested separately.
      if (!whole_value(value, MOST_SWEEPS, &whole) || whole < 1)
        return refused(ACTION_BAD_SWEEPS, SWEEPS_OPTION.long_name, value);
      // The narrowing loses nothing, as whole has already been held to MOST_SWEEPS.
      options.sweeps = static_cast<int32_t>(whole);
      continue;
    }
    if (take_value(&line, word, SEED_OPTION, &value) != VALUE_NOT_NAMED) {
      if (!whole_value(value, UINT64_MAX, &options.seed))
        return refused(ACTION_BAD_SWEEPS, SEED_OPTION.long_name, value);
      // A flag of its own is needed because 0 is a valid seed and so cannot mean that none was
      // given.
      options.seed_given = true;
      continue;
    }
    if (std::strcmp(word, CHECK_OPTION) == 0) {
      // Gives way to a help or version request already seen. In the other order the assignments
      // below replace ACTION_CHECK, so the outcome does not depend on which came first.
      if (options.action == ACTION_RUN) options.action = ACTION_CHECK;
      continue;
    }
    const HelpOrVersion asked = help_or_version(word);
    // Whatever no test above has claimed ends here, plain operands and misspelled options alike.
    if (asked == ASKS_NEITHER) return refused(ACTION_BAD_ARGUMENT, nullptr, word);
    if (asked == ASKS_HELP) {
      options.action = ACTION_HELP;
    } else if (options.action != ACTION_HELP) {  // help wins over version
      options.action = ACTION_VERSION;
    }
  }
  // Tested after the loop so that --seed may stand before --sweeps. As sweeps starts at 1, --seed
  // 5 alone is refused just as --sweeps 1 --seed 5 is, even beside --help. The null value selects
  // the sentence about the pairing in print_bad_sweeps.
  if (options.seed_given && options.sweeps < 2) {
    return refused(ACTION_BAD_SWEEPS, SEED_OPTION.long_name, nullptr);
  }
  return options;
}

void print_usage(FILE* out, const char* usage) {
  std::fprintf(out, usage, COPIES_MAX);
}

void print_bad_argument(FILE* err, const char* program, const char* argument) {
  print_usage_error(err, ProgramName{program, SEE_HELP_QUOTED}, unknown_word(argument));
}

void print_bad_sweeps(FILE* err, const char* program, const char* option, const char* value) {
  // Compares the text, not the pointer, so any string spelling the option will do; option must not
  // be null.
  const bool seed = std::strcmp(option, SEED_OPTION.long_name) == 0;
  const std::string what =
      value == nullptr ? (seed ? "--seed goes with --sweeps of 2 or more" : value_missing(option))
                       : std::string("bad ") + option + " value " +
                             quoted_terminal_text(value, SHOWN_ARGUMENT_BYTES);
  // The limits come from the constants the parser checks against, so the message and the check
  // cannot drift apart.
  const std::string takes = seed ? "a whole number from 0 to " + std::to_string(UINT64_MAX)
                                 : "a whole number from 1 to " + std::to_string(MOST_SWEEPS);
  // The pairing sentence stands alone, since no range of seeds would help there. Otherwise the
  // range follows: a 0 given to --sweeps is quoted as a bad value, then "a whole number from 1 to"
  // MOST_SWEEPS.
  print_usage_error(err, ProgramName{program, SEE_HELP_QUOTED},
                    value == nullptr && seed ? what : what + ": " + takes);
}

void print_bad_copies(FILE* err, const char* program, const char* value) {
  const std::string what =
      value == nullptr ? value_missing(COPIES_OPTION.long_name)
                       : "bad --copies value " + quoted_terminal_text(value, SHOWN_ARGUMENT_BYTES);
  // The accepted range ends the line in both cases, for a missing value as for a bad one.
  print_usage_error(
      err, ProgramName{program, SEE_HELP_QUOTED},
      what + ": a whole number from 1 to " + std::to_string(COPIES_MAX) + ", or 'all'");
}
