// Output that appears whole or not at all: written to a temporary file, then renamed.
#ifndef VANT_PLOT_OUTPUT_FILE_H
#define VANT_PLOT_OUTPUT_FILE_H

#include <cstddef>
#include <cstdio>

constexpr size_t TEMPORARY_PATH_CAPACITY = 4096;

// A file being written in place of path.
struct OutputFile {
  FILE* stream;
  char temporary_path[TEMPORARY_PATH_CAPACITY];
  const char* path;
};

// Creates a new temporary file beside path to write into. Returns false, with errno set and
// nothing created, when that fails.
bool begin_output(OutputFile* output, const char* path);

// Closes the temporary file and renames it to the path, with the permissions a new file would
// get. On any failure removes it, leaves path as it was and returns false with errno set.
bool finish_output(OutputFile* output);

#endif
