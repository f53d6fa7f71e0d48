// Reading a results file from its path: read whole with care, then parsed.
#include "results_load.h"

#include "small_file.h"
#include "terminal_text.h"
#include "text_lines.h"

bool load_results_file(const char* path, std::string* bytes, ResultsData* data,
                       std::string* message) {
  // Used in messages only; the file is opened by the path as given.
  const std::string shown = terminal_text(path, SHOWN_PATH_BYTES);
  std::string reason;
  const FileFault fault = read_small_file(path, LARGEST_RESULTS_FILE, bytes, &reason);
  // A read fault returns before parsing, so bytes that were not read whole never reach
  // parse_results.
  if (fault != FILE_READ) {
    *message = (fault == FILE_CANNOT_OPEN ? "cannot open " : "cannot read ") + shown + ": " +
               reason + (fault == FILE_TOO_LARGE ? ", too large for a results file" : "");
    return false;
  }
  ParseError error;
  // The parser's line number goes between path and reason, as in "PATH:3: empty line".
  if (!parse_results(bytes->data(), bytes->size(), data, &error)) {
    *message = shown + ":" + std::to_string(error.line) + ": " + error.message;
    return false;
  }
  return true;
}
