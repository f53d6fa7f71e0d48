// The command line of vant: its options, and what is printed for them.
#ifndef VANT_OPTIONS_H
#define VANT_OPTIONS_H

#include <cstdint>
#include <cstdio>

#include "copies_run.h"
#include "results_format.h"

enum ProgramAction {
  ACTION_RUN,
  ACTION_HELP,
  ACTION_VERSION,
  ACTION_BAD_ARGUMENT,
  ACTION_BAD_COPIES
};

/*
** What the command line asks for. bad_argument names the offending word, or for
** ACTION_BAD_COPIES the refused value (null when the value is missing); else it is null.
** copies is 1 unless --copies was given, COPIES_ALL for "all".
*/
struct ProgramOptions {
  ProgramAction action;
  const char* bad_argument;
  int32_t copies;
};

constexpr int EXIT_BAD_ARGUMENT = 2;

/*
** Reads argv[1..argc-1]. No words: run the benchmark. -h/--help and -V/--version ask for the
** usage text or the version (help wins when both are given). --copies P or --copies=P sets the
** copies: a whole number from 1 to COPIES_MAX in plain decimal digits, or "all"; the last one
** given counts. A refused or missing value ends the reading with ACTION_BAD_COPIES. Any other
** word, an option or not, is a bad argument: the first such word is named, whatever else is
** given.
*/
ProgramOptions parse_program_options(int argc, char* const* argv);

// A count of copies: 1 to COPIES_MAX in decimal digits only (no sign, blank or suffix); else -1.
int32_t copies_count(const char* value);

// The value of --copies: a count as copies_count reads it, or COPIES_ALL for "all"; else -1.
int32_t copies_value(const char* value);

// If word is -h/--help or -V/--version, records it in *action (help wins over version) and
// returns true; otherwise returns false and leaves *action alone.
bool read_help_or_version(const char* word, ProgramAction* action);

// Prints the usage text.
void print_usage(FILE* out);

// Prints "vant " and the version.
void print_version(FILE* out);

/*
** Prints one line naming argument and pointing at --help. Control characters in argument are
** shown as \xHH escapes, so the message stays one line and cannot drive the terminal.
*/
void print_bad_argument(FILE* err, const char* argument);

// Prints one line saying what --copies takes, naming value (escaped likewise; null: missing).
void print_bad_copies(FILE* err, const char* value);

// Prints text with its control characters as \xHH escapes, so it stays on one line.
void print_escaped(FILE* err, const char* text);

#endif
