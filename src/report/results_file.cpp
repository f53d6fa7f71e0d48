// The results file: opening, CR LF lines written through one checked printf, and closing.
#include "results_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "results_format.h"

namespace {
// Keeps the first failure; errno 0 after a failed call still counts as an input/output error.
void remember_failure(ResultsFile* results) {
  if (results->error == 0) results->error = errno != 0 ? errno : EIO;
}
}  // namespace

bool open_results_file(ResultsFile* results, const char* path) {
  results->stream = std::fopen(path, "wb");  // binary: the CR LF ends are written as they stand
  results->error = 0;
  return results->stream != nullptr;
}

void results_printf(ResultsFile* results, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  errno = 0;
  if (std::vfprintf(results->stream, format, arguments) < 0) remember_failure(results);
  va_end(arguments);
}

void write_data_line(ResultsFile* results, const Sample* sample) {
  results_printf(results, DATA_LINE_FORMAT, sample->time, sample->rate, sample->time * sample->rate,
                 static_cast<double>(sample->subintervals),
                 REPORTED_BYTES_PER_SUBINTERVAL * sample->subintervals);
}

int flush_results_file(ResultsFile* results) {
  errno = 0;
  if (std::fflush(results->stream) != 0 || std::ferror(results->stream)) remember_failure(results);
  return results->error;
}

int close_results_file(ResultsFile* results) {
  flush_results_file(results);
  errno = 0;
  if (std::fclose(results->stream) != 0) remember_failure(results);
  results->stream = nullptr;
  return results->error;
}
