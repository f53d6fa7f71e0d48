// The lines every program prints for its command line: a usage error, and its version.
#ifndef VANT_CLI_PROGRAM_LINES_H
#define VANT_CLI_PROGRAM_LINES_H

#include <cstdio>
#include <string>

// The exit status of a usage error in every program: the command line was refused before any
// work began.
constexpr int USAGE_ERROR_STATUS = 2;

// How a program's usage error points at its --help. Each program keeps the wording its users
// and their scripts have long read.
enum HelpPointer {
  SEE_HELP_QUOTED,          // "PROGRAM: WHAT; see 'PROGRAM --help'"
  SEE_HELP_IN_PARENTHESES,  // "PROGRAM: WHAT (see PROGRAM --help)"
  TRY_HELP_ON_NEXT_LINE     // "PROGRAM: WHAT", then "Try 'PROGRAM --help' for more information."
};

// A program as its usage errors name it.
struct ProgramName {
  const char* name;
  HelpPointer pointer;
};

/*
** Prints the usage error what (one line, anything the user typed in it already shown by
** quoted_terminal_text or terminal_text) on err: the program's name, what, and the pointer at
** its --help that program names.
*/
void print_usage_error(FILE* err, const ProgramName& program, const std::string& what);

// Prints name, a blank and the project's version, on one line.
void print_version(FILE* out, const char* name);

// "unknown option 'WORD'" for a word that looks like an option, else "unexpected argument
// 'WORD'"; WORD quoted as quoted_terminal_text shows it, cut past SHOWN_ARGUMENT_BYTES.
std::string unknown_word(const char* word);

// "OPTION needs a value", option being a name the program knows.
std::string value_missing(const char* option);

#endif
