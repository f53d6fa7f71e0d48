// The command line of vant-compare: the files, the output's form, the caches for the levels.
#ifndef VANT_COMPARE_COMPARE_OPTIONS_H
#define VANT_COMPARE_COMPARE_OPTIONS_H

#include <string>
#include <vector>

#include "cache_marks.h"

enum CompareOutput { COMPARE_TEXT, COMPARE_CSV, COMPARE_JSON };

struct CompareOptions {
  bool help;
  bool version;
  CompareOutput output;
  bool cache_auto;
  CacheList caches;
  std::vector<const char*> files;  // at least 2 unless help or version
};

// Reads argv[1..argc-1]: --csv, --json, --cache LIST|auto, -h/--help, -V/--version, "--", then
// the files. Returns false with a one-line *message on a usage error. Help or version, once met,
// ends the reading and nothing else is checked.
bool parse_compare_options(int argc, char** argv, CompareOptions* options, std::string* message);

#endif
