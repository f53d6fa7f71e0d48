// The results file: its stream, the data lines, and the record of a failed write.
#ifndef VANT_RESULTS_FILE_H
#define VANT_RESULTS_FILE_H

#include <cstdio>

#include "sample.h"

constexpr const char* RESULTS_FILE_NAME = "VANT.results";

// The open results file and the first error met while writing it (an errno value, 0 if none).
struct ResultsFile {
  FILE* stream;
  int error;
};

// Creates or empties the file at path; false when it cannot be opened.
bool open_results_file(ResultsFile* results, const char* path);

// printf to the results file, remembering the first failure. Lines end in "\r\n" in format.
void results_printf(ResultsFile* results, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Writes sample's data line: time, rate, time * rate, count, 84 bytes per subinterval.
void write_data_line(ResultsFile* results, const Sample* sample);

// Pushes what is buffered to the file; returns the first error met so far, 0 when none.
int flush_results_file(ResultsFile* results);

// Closes the file; returns the first error of any write or of the close, 0 when all succeeded.
int close_results_file(ResultsFile* results);

#endif
