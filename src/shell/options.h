// The command line of vant and vant-mpi: its options, and what is printed for them.
#ifndef VANT_SHELL_OPTIONS_H
#define VANT_SHELL_OPTIONS_H

#include <cstdint>
#include <cstdio>

#include "copies_run.h"
#include "results_format.h"

enum ProgramAction {
  ACTION_RUN,
  ACTION_HELP,
  ACTION_VERSION,
  ACTION_BAD_ARGUMENT,
  ACTION_BAD_COPIES,
  ACTION_CHECK,
  ACTION_BAD_SWEEPS
};

/*
** What the command line asks for. bad_argument names the offending word, or for
** ACTION_BAD_COPIES and ACTION_BAD_SWEEPS the refused value (null when the value is missing),
** bad_option then naming the option ("--sweeps" or "--seed"); else both are null. copies is 1
** unless --copies was given, COPIES_ALL for "all"; sweeps 1 unless --sweeps was given; the seed
** is given only with sweeps of 2 or more.
*/
struct ProgramOptions {
  ProgramAction action;
  const char* bad_argument;
  int32_t copies;
  int32_t sweeps;
  bool seed_given;
  uint64_t seed;
  const char* bad_option;
};

/*
** Reads argv[1..argc-1]. No words: run the benchmark. -h/--help and -V/--version ask for the
** usage text or the version (help wins when both are given, and either over --check, which asks
** for the check of the machine). --copies P or --copies=P sets the
** copies: a whole number from 1 to COPIES_MAX in plain decimal digits, or "all"; the last one
** given counts. A refused or missing value ends the reading with ACTION_BAD_COPIES. Any other
** word, an option or not, is a bad argument: the first such word is named, whatever else is
** given. --sweeps K (1 to MOST_SWEEPS) and --seed S (0 to 2^64 - 1), in plain decimal digits,
** are read as --copies is, a refused or missing value ending the reading with
** ACTION_BAD_SWEEPS; so does --seed without --sweeps of 2 or more.
*/
ProgramOptions parse_program_options(int argc, char* const* argv);

// vant's usage text, a format for print_usage.
extern const char VANT_USAGE[];

// Prints usage, a format whose one conversion (%d) stands for COPIES_MAX.
void print_usage(FILE* out, const char* usage);

/*
** Prints the usage error (print_usage_error, pointing at "program --help" in quotes) that names
** argument as unknown_word does: escaped and cut, so the message stays one short line and
** cannot drive the terminal.
*/
void print_bad_argument(FILE* err, const char* program, const char* argument);

// Prints one line saying what --copies takes, naming value (escaped likewise; null: missing).
void print_bad_copies(FILE* err, const char* program, const char* value);

// Prints one line saying what option (--sweeps or --seed) takes, naming value as above.
void print_bad_sweeps(FILE* err, const char* program, const char* option, const char* value);

#endif
