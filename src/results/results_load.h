// Reading a results file from its path: opened without blocking, checked, read whole, parsed.
#ifndef VANT_RESULTS_LOAD_H
#define VANT_RESULTS_LOAD_H

#include <cstddef>
#include <string>

#include "results_parse.h"

// A results file of the most data lines and the longest answers is under 100 KiB at the usual
// field widths; a larger file is refused before it is read whole, so a huge file never fills
// the memory.
constexpr size_t LARGEST_RESULTS_FILE = 1 << 20;

/*
** Reads the results file at path whole into bytes (read_small_file: never blocking, a regular
** file of at most LARGEST_RESULTS_FILE bytes only) and parses them into data. Returns true, or
** false with message set to one line without a line end:
**   "cannot open PATH: REASON"  when it cannot be opened (REASON as strerror gives it);
**   "cannot read PATH: REASON"  when it is not a regular file, is too large or fails to read;
**   "PATH:LINE: REASON"         when its bytes are no results file (parse_results's error).
** PATH is shown as terminal_text shows it, cut past SHOWN_PATH_BYTES. bytes and data are then
** unspecified.
*/
bool load_results_file(const char* path, std::string* bytes, ResultsData* data,
                       std::string* message);

#endif
