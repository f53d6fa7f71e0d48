// Reading a small local file whole: opened without blocking, checked, read within its limit.
#include "small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace {
// Sets reason to the system's text for error and returns fault.
FileFault fault_of(FileFault fault, int error, std::string* reason) {
  *reason = std::generic_category().message(error);
  return fault;
}

// Reads fd to its end into bytes, but never past one byte beyond largest. Returns 0, or the
// error number of a failed read.
int read_to_end(int fd, size_t largest, std::string* bytes) {
  bytes->clear();
  char block[1 << 16];
  while (bytes->size() <= largest) {
    const size_t wanted = std::min(sizeof block, largest + 1 - bytes->size());
    const ssize_t got = read(fd, block, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    bytes->append(block, static_cast<size_t>(got));
  }
  return 0;
}
}  // namespace

FileFault read_small_file(const char* path, size_t largest, std::string* bytes,
                          std::string* reason) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fault_of(FILE_CANNOT_OPEN, errno, reason);
  struct stat status;
  int error = fstat(fd, &status) != 0 ? errno : 0;
  const bool regular = error == 0 && S_ISREG(status.st_mode);
  const bool too_large = regular && static_cast<uintmax_t>(status.st_size) > largest;
  if (regular && !too_large) error = read_to_end(fd, largest, bytes);
  close(fd);
  if (error != 0) return fault_of(FILE_READ_FAILED, error, reason);
  if (!regular) {
    *reason = "not a regular file";
    return FILE_NOT_REGULAR;
  }
  if (too_large || bytes->size() > largest) {
    *reason = "larger than " + std::to_string(largest) + " bytes";
    return FILE_TOO_LARGE;
  }
  return FILE_READ;
}
