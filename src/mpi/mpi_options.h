// The command line of vant-mpi: the copies per rank, help and version.
#ifndef VANT_MPI_OPTIONS_H
#define VANT_MPI_OPTIONS_H

#include <cstdint>
#include <cstdio>

#include "options.h"

// What the command line asks for; bad_argument names the offending word (else null).
struct MpiOptions {
  ProgramAction action;
  const char* bad_argument;
  bool bad_copies;  // bad_argument is the value of --copies (or null when it is missing)
  int32_t copies;   // per rank: 1 unless given, COPIES_ALL for "all"
};

/*
** Reads argv[1..argc-1]: "--copies P" (P a whole number from 1 to COPIES_MAX, in decimal
** digits only, or "all"), -h/--help, -V/--version (help wins). Anything else, or a bad or
** missing value of --copies, is a bad argument: the first one is named.
*/
MpiOptions parse_mpi_options(int argc, char* const* argv);

// Prints the one line for a bad argument, control characters shown as \xHH escapes.
void print_mpi_bad_argument(FILE* err, const MpiOptions& options);

// Prints the usage text of vant-mpi.
void print_mpi_usage(FILE* out);

#endif
