// One run of vant-compare: read the files, compare each with the first, print the report.
#ifndef VANT_COMPARE_COMPARE_RUN_H
#define VANT_COMPARE_COMPARE_RUN_H

#include <cstdio>

#include "cache_sizes.h"

enum CompareStatus { COMPARE_OK = 0, COMPARE_BAD_INPUT = 2 };

// Runs vant-compare on argv: the report, help and version to out, every error to err (one line
// per bad file, as load_results_file words it). probe gives the machine's caches for --cache
// auto. Returns 0, or 2 for a usage error or a file that cannot be read.
int run_compare(int argc, char** argv, FILE* out, FILE* err, CacheProbeFn probe);

#endif
