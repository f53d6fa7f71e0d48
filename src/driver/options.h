// The command line of vant: the two options, and what is printed for them.
#ifndef VANT_OPTIONS_H
#define VANT_OPTIONS_H

#include <cstdio>

enum ProgramAction { ACTION_RUN, ACTION_HELP, ACTION_VERSION, ACTION_BAD_ARGUMENT };

// What the command line asks for; bad_argument names the offending word (else null).
struct ProgramOptions {
  ProgramAction action;
  const char* bad_argument;
};

constexpr int EXIT_BAD_ARGUMENT = 2;

/*
** Reads argv[1..argc-1]. No words: run the benchmark. -h/--help and -V/--version ask for the
** usage text or the version (help wins when both are given). Any other word, an option or not,
** is a bad argument: the first such word is named, whatever else is given.
*/
ProgramOptions parse_program_options(int argc, char* const* argv);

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

// Prints text with its control characters as \xHH escapes, so it stays on one line.
void print_escaped(FILE* err, const char* text);

#endif
