// Reading a results file from its path: opened without blocking, checked, read whole, parsed.
#include "results_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "terminal_text.h"
#include "text_lines.h"

namespace {
// Sets message to "WHAT PATH: REASON" and returns false, so callers can write `return refuse(...)`.
bool refuse(std::string* message, const char* what, const char* path, const std::string& reason) {
  *message = std::string(what) + " " + terminal_text(path, SHOWN_PATH_BYTES) + ": " + reason;
  return false;
}

// The system's text for an error number, as strerror gives it.
std::string reason_of(int error) {
  return std::generic_category().message(error);
}

// Reads fd to its end into bytes, but never past one byte beyond LARGEST_RESULTS_FILE (a file
// may grow after its size was checked). Returns 0, or the error number of a failed read.
int read_to_end(int fd, std::string* bytes) {
  bytes->clear();
  char block[1 << 16];
  while (bytes->size() <= LARGEST_RESULTS_FILE) {
    const size_t wanted = std::min(sizeof block, LARGEST_RESULTS_FILE + 1 - bytes->size());
    const ssize_t got = read(fd, block, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    bytes->append(block, static_cast<size_t>(got));
  }
  return 0;
}

// Opens, checks and reads the file at path into bytes; false with message when it cannot.
bool read_regular_file(const char* path, std::string* bytes, std::string* message) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return refuse(message, "cannot open", path, reason_of(errno));
  struct stat status;
  int error = fstat(fd, &status) != 0 ? errno : 0;
  const bool regular = error == 0 && S_ISREG(status.st_mode);
  const bool too_large = regular && status.st_size > static_cast<off_t>(LARGEST_RESULTS_FILE);
  if (regular && !too_large) error = read_to_end(fd, bytes);
  close(fd);
  if (error != 0) return refuse(message, "cannot read", path, reason_of(error));
  if (!regular) return refuse(message, "cannot read", path, "not a regular file");
  if (too_large || bytes->size() > LARGEST_RESULTS_FILE) {
    return refuse(message, "cannot read", path,
                  "larger than " + std::to_string(LARGEST_RESULTS_FILE) +
                      " bytes, too large for a results file");
  }
  return true;
}
}  // namespace

bool load_results_file(const char* path, std::string* bytes, ResultsData* data,
                       std::string* message) {
  if (!read_regular_file(path, bytes, message)) return false;
  ParseError error;
  if (!parse_results(bytes->data(), bytes->size(), data, &error)) {
    *message = terminal_text(path, SHOWN_PATH_BYTES) + ":" + std::to_string(error.line) + ": " +
               error.message;
    return false;
  }
  return true;
}
