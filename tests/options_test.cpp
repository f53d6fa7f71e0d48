// The command line of vant and vant-mpi, and what Ctrl-C does in each phase of a run.
#include "options.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "interrupt.h"
#include "stop_request.h"
#include "support.h"

namespace {
// Feeds tables of words to the command line parser and compares the resulting action, values and
// refused word with each row. The messages are checked as whole lines, by capturing what the print
// functions write to a FILE. For interrupts, the rule for each phase is first checked as a plain
// function of phase and history; then the installed handler is driven by real signals in a child
// process, because it ends the process it runs in.
struct OptionsCase {
  std::vector<const char*> words;  // after the program's name
  ProgramAction action;
  const char* bad_argument;  // or the refused --copies value
  int32_t copies = 1;
};

// Takes the words by value so that it can put the program's name in front, where argv[0] is
// expected. The array of pointers dies on return, but the words are literals and live on, so a
// result that points at one can still be read.
ProgramOptions parse(std::vector<const char*> words) {
  words.insert(words.begin(), "vant");
  return parse_program_options(static_cast<int>(words.size()), const_cast<char**>(words.data()));
}

std::string bad_argument_line(const char* argument, const char* program = "vant") {
  return printed_by([=](FILE* err) { print_bad_argument(err, program, argument); });
}
}  // namespace

TEST(Options, ReadTheCommandLine) {
  // A refused word beats help, help beats version, and version beats the check, whatever their
  // order. Rows that leave out the last field expect one copy, the default. The copies bounds are
  // tried on both sides: 4096 passes and 4097 does not. 2^40 does not fit 32 bits and
  // 99999999999999999999 does not fit 64, so neither may be cut down to a small number and
  // accepted.
  const OptionsCase cases[] = {
      {{}, ACTION_RUN, nullptr},
      {{"--help"}, ACTION_HELP, nullptr},
      {{"-h"}, ACTION_HELP, nullptr},
      {{"--version"}, ACTION_VERSION, nullptr},
      {{"-V"}, ACTION_VERSION, nullptr},
      {{"-V", "--help"}, ACTION_HELP, nullptr},  // help wins, in either order
      {{"--help", "-V"}, ACTION_HELP, nullptr},
      {{"--foo"}, ACTION_BAD_ARGUMENT, "--foo"},
      {{"foo"}, ACTION_BAD_ARGUMENT, "foo"},
      {{"--help", "foo"}, ACTION_BAD_ARGUMENT, "foo"},  // a stray word is never ignored
      {{"-hV"}, ACTION_BAD_ARGUMENT, "-hV"},            // short options are not bundled
      {{"--help=yes"}, ACTION_BAD_ARGUMENT, "--help=yes"},
      {{"--"}, ACTION_BAD_ARGUMENT, "--"},
      {{""}, ACTION_BAD_ARGUMENT, ""},
      {{"-v"}, ACTION_BAD_ARGUMENT, "-v"},
      {{"--bad", "--worse"}, ACTION_BAD_ARGUMENT, "--bad"},  // the first is named
      {{"--copies", "4"}, ACTION_RUN, nullptr, 4},
      {{"--copies=4"}, ACTION_RUN, nullptr, 4},
      {{"--copies", "1"}, ACTION_RUN, nullptr, 1},
      {{"--copies", "all"}, ACTION_RUN, nullptr, COPIES_ALL},
      {{"--copies", "4096"}, ACTION_RUN, nullptr, 4096},
      {{"--copies", "007"}, ACTION_RUN, nullptr, 7},
      {{"--copies", "2", "--copies", "3"}, ACTION_RUN, nullptr, 3},  // the last counts
      {{"--copies", "2", "--help"}, ACTION_HELP, nullptr, 2},
      {{"--copies", "0"}, ACTION_BAD_COPIES, "0", 1},
      {{"--copies", "-1"}, ACTION_BAD_COPIES, "-1", 1},  // a value, never an option
      {{"--copies", "abc"}, ACTION_BAD_COPIES, "abc", 1},
      {{"--copies", "2x"}, ACTION_BAD_COPIES, "2x", 1},
      {{"--copies", " 2"}, ACTION_BAD_COPIES, " 2", 1},
      {{"--copies", "+2"}, ACTION_BAD_COPIES, "+2", 1},
      {{"--copies", "4097"}, ACTION_BAD_COPIES, "4097", 1},
      {{"--copies", "1099511627776"}, ACTION_BAD_COPIES, "1099511627776", 1},  // 2^40
      {{"--copies", "99999999999999999999"}, ACTION_BAD_COPIES, "99999999999999999999", 1},
      {{"--copies", ""}, ACTION_BAD_COPIES, "", 1},
      {{"--copies="}, ACTION_BAD_COPIES, "", 1},
      {{"--copies", "ALL"}, ACTION_BAD_COPIES, "ALL", 1},
      {{"--copies"}, ACTION_BAD_COPIES, nullptr, 1},  // missing
      {{"--help", "--copies"}, ACTION_BAD_COPIES, nullptr, 1},
      {{"--check"}, ACTION_CHECK, nullptr, 1},
      {{"--copies", "2", "--check"}, ACTION_CHECK, nullptr, 2},
      {{"--check", "--help"}, ACTION_HELP, nullptr, 1},  // help and version win over the check
      {{"-V", "--check"}, ACTION_VERSION, nullptr, 1},
      {{"--check", "--bogus"}, ACTION_BAD_ARGUMENT, "--bogus", 1},
      {{"--check=yes"}, ACTION_BAD_ARGUMENT, "--check=yes", 1},
  };
  for (const OptionsCase& c : cases) {
    // Only labels a failure, with the last word of the row; back() on an empty vector would be
    // undefined.
    const std::string shown = c.words.empty() ? "(none)" : c.words.back();
    const ProgramOptions options = parse(c.words);
    EXPECT_EQ(options.action, c.action) << shown;
    EXPECT_EQ(options.copies, c.copies) << shown;
    // Null means there is no word to show, as on success or when --copies ends the line. It is not
    // the same as an empty word, which '--copies=' reports as its refused value.
    if (c.bad_argument == nullptr) {
      EXPECT_EQ(options.bad_argument, nullptr) << shown;
    } else {
      // Leaves the test at once on null, so later rows go unchecked after such a failure.
      ASSERT_NE(options.bad_argument, nullptr) << shown;
      EXPECT_STREQ(options.bad_argument, c.bad_argument) << shown;
    }
  }
}

TEST(Options, ABadArgumentIsNamedOnOneLine) {
  EXPECT_EQ(bad_argument_line("--bogus"), "vant: unknown option '--bogus'; see 'vant --help'\n");
  EXPECT_EQ(bad_argument_line("foo"), "vant: unexpected argument 'foo'; see 'vant --help'\n");
  // A dash alone counts as an argument; with more after it, as in '--bogus', the word is called an
  // option.
  EXPECT_EQ(bad_argument_line("-"), "vant: unexpected argument '-'; see 'vant --help'\n");
  // A line end or a terminal escape in the word is shown, not obeyed.
  EXPECT_EQ(bad_argument_line("a\nb\x1b[2J\x7f"),
            "vant: unexpected argument 'a\\x0ab\\x1b[2J\\x7f'; see 'vant --help'\n");
  // Each program names itself, in its line and in the help it points at.
  EXPECT_EQ(bad_argument_line("--bogus", "vant-mpi"),
            "vant-mpi: unknown option '--bogus'; see 'vant-mpi --help'\n");
}

TEST(Options, ABadCopiesValueIsNamedOnOneLine) {
  const auto line = [](const char* value, const char* program = "vant") {
    return printed_by([=](FILE* err) { print_bad_copies(err, program, value); });
  };
  // The tail shared by the refused and the missing value. It names vant, so the vant-mpi line
  // below is spelled out in full.
  const std::string rule = ": a whole number from 1 to 4096, or 'all'; see 'vant --help'\n";
  EXPECT_EQ(line("2x"), "vant: bad --copies value '2x'" + rule);
  EXPECT_EQ(line("\x1b[2J"), "vant: bad --copies value '\\x1b[2J'" + rule);
  // 0x9b alone starts a terminal's control sequence: every byte from 0x80 up is escaped.
  EXPECT_EQ(line("\x9b"
                 "2J\xc3\xa9"),
            "vant: bad --copies value '\\x9b2J\\xc3\\xa9'" + rule);
  // A long value is cut, its first 64 bytes shown and the cut marked.
  EXPECT_EQ(line(std::string(100000, '7').c_str()),
            "vant: bad --copies value '" + std::string(64, '7') + "...'" + rule);
  // Null stands for a value that was not given, which has its own wording without quotes.
  EXPECT_EQ(line(nullptr), "vant: --copies needs a value" + rule);
  EXPECT_EQ(line("0", "vant-mpi"),
            "vant-mpi: bad --copies value '0': a whole number from 1 to 4096, or 'all'; see "
            "'vant-mpi --help'\n");
}

TEST(Options, SweepsAndTheirSeed) {
  // A refusal puts back the defaults: '--sweeps 3' followed by a bad seed reports 1 sweep, not 3.
  // The largest seed is 2^64 - 1; one more must be refused, not wrapped round to 0.
  const struct {
    std::vector<const char*> words;
    ProgramAction action;
    int32_t sweeps;
    // Tells '--seed=0' from no seed at all, since both leave seed at 0.
    bool seed_given;
    uint64_t seed;
    // Both options are refused with the same action, so this says which one was at fault.
    const char* bad_option;
    // Null with --sweeps means that its value is missing; with --seed it means that the run has
    // fewer than 2 sweeps, even though the seed itself could be read.
    const char* bad_value;
  } cases[] = {
      {{}, ACTION_RUN, 1, false, 0, nullptr, nullptr},
      {{"--sweeps", "10"}, ACTION_RUN, 10, false, 0, nullptr, nullptr},
      {{"--sweeps=1"}, ACTION_RUN, 1, false, 0, nullptr, nullptr},  // the classic run
      {{"--sweeps", "1000", "--seed", "18446744073709551615"},
       ACTION_RUN,
       1000,
       true,
       UINT64_MAX,
       nullptr,
       nullptr},
      {{"--seed=0", "--sweeps", "2", "--copies", "3"}, ACTION_RUN, 2, true, 0, nullptr, nullptr},
      {{"--sweeps", "0"}, ACTION_BAD_SWEEPS, 1, false, 0, "--sweeps", "0"},
      {{"--sweeps", "1001"}, ACTION_BAD_SWEEPS, 1, false, 0, "--sweeps", "1001"},
      {{"--sweeps", "auto"}, ACTION_BAD_SWEEPS, 1, false, 0, "--sweeps", "auto"},
      {{"--sweeps", "-2"}, ACTION_BAD_SWEEPS, 1, false, 0, "--sweeps", "-2"},
      {{"--sweeps"}, ACTION_BAD_SWEEPS, 1, false, 0, "--sweeps", nullptr},
      {{"--sweeps", "3", "--seed", "18446744073709551616"},
       ACTION_BAD_SWEEPS,
       1,
       false,
       0,
       "--seed",
       "18446744073709551616"},
      {{"--sweeps", "3", "--seed", "1e3"}, ACTION_BAD_SWEEPS, 1, false, 0, "--seed", "1e3"},
      {{"--seed", "5"}, ACTION_BAD_SWEEPS, 1, false, 0, "--seed", nullptr},  // with no sweeps
      {{"--seed", "5", "--sweeps", "1"}, ACTION_BAD_SWEEPS, 1, false, 0, "--seed", nullptr},
  };
  for (const auto& c : cases) {
    const std::string shown = c.words.empty() ? "(none)" : c.words.back();
    const ProgramOptions options = parse(c.words);
    EXPECT_EQ(options.action, c.action) << shown;
    EXPECT_EQ(options.sweeps, c.sweeps) << shown;
    EXPECT_EQ(options.seed_given, c.seed_given) << shown;
    EXPECT_EQ(options.seed, c.seed) << shown;
    // EXPECT_STREQ takes two nulls as equal and a null against text as a failure, so these fields
    // need no branch for null.
    EXPECT_STREQ(options.bad_option, c.bad_option) << shown;
    EXPECT_STREQ(options.bad_argument, c.bad_value) << shown;
  }
  const auto line = [](const char* option, const char* value) {
    return printed_by([=](FILE* err) { print_bad_sweeps(err, "vant", option, value); });
  };
  EXPECT_EQ(line("--sweeps", "auto"),
            "vant: bad --sweeps value 'auto': a whole number from 1 to 1000; see 'vant --help'\n");
  EXPECT_EQ(line("--sweeps", nullptr),
            "vant: --sweeps needs a value: a whole number from 1 to 1000; see 'vant --help'\n");
  EXPECT_EQ(line("--seed", "x"),
            "vant: bad --seed value 'x': a whole number from 0 to 18446744073709551615; see "
            "'vant --help'\n");
  // A null value here gives the rule about --sweeps, not the 'needs a value' wording that --sweeps
  // gets.
  EXPECT_EQ(line("--seed", nullptr),
            "vant: --seed goes with --sweeps of 2 or more; see 'vant --help'\n");
}

TEST(Interrupt, WhatEachPhaseDoes) {
  struct Case {
    RunPhase phase;
    // Whether this run has already had an interrupt. It decides the outcome in the two measuring
    // phases: the first interrupt stops the pass, and the next one ends the run and removes its
    // results.
    bool interrupted_before;
    InterruptAction action;
  };
  const Case cases[] = {
      {PHASE_BEFORE_RESULTS, false, INTERRUPT_EXIT},  // an earlier results file is kept
      {PHASE_RESULTS_OPEN, false, INTERRUPT_EXIT_REMOVING_RESULTS},
      {PHASE_SWEEP, false, INTERRUPT_STOP_PASS},
      {PHASE_SWEEP, true, INTERRUPT_EXIT_REMOVING_RESULTS},
      {PHASE_SECOND_PASS, false, INTERRUPT_STOP_PASS},  // the measured points stay
      {PHASE_SECOND_PASS, true, INTERRUPT_EXIT_REMOVING_RESULTS},
      {PHASE_RESULTS_CLOSED, false, INTERRUPT_EXIT},  // a finished file is never removed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(interrupt_action(c.phase, c.interrupted_before), c.action)
        << "phase " << c.phase << ", interrupted before " << c.interrupted_before;
  }
}

TEST(Interrupt, OnlyTheFirstOfARunStopsAPass) {
  // After a stopped sweep the stop is withdrawn for the second pass, yet another interrupt there
  // is the user's second: it ends the run and removes the unfinished file. Run in a child, as
  // the handler ends the process.
  static const std::string path = fresh_folder() + "/VANT.results";
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // child starts. Without it, the check for its absence at the end would prove nothing.
  std::ofstream(path) << "unfinished\r\n";
  // Each wrong turn has its own exit code: 3 if the first interrupt asked for no stop, 4 if that
  // request outlived the change to the second pass, 5 if the second interrupt came back. raise
  // returns only after the handler has run, so the request can be tested on the next line. The
  // phase has to be entered before each signal, as the handler's choice depends on it.
  EXPECT_EXIT(
      {
        install_interrupt_handler(path.c_str());
        enter_run_phase(PHASE_SWEEP);
        std::raise(SIGINT);
        if (!stop_requested()) std::_Exit(3);
        enter_run_phase(PHASE_SECOND_PASS);
        if (stop_requested()) std::_Exit(4);
        std::raise(SIGINT);
        std::_Exit(5);
      },
      ::testing::ExitedWithCode(EXIT_INTERRUPTED), "");
  // Checked in the parent: the child's memory is gone, but the removal of the file is visible to
  // both.
  EXPECT_FALSE(std::filesystem::exists(path));
}
