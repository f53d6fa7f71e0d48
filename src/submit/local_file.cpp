// Small local files read whole with care: results files to send and the upload token's file.
#include "local_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
bool refuse(std::string* reason, const char* what, int error) {
  *reason = std::string(what) + ": " + std::strerror(error);
  return false;
}

std::string too_large(size_t largest) {
  return "larger than " + std::to_string(largest) + " bytes";
}
}  // namespace

bool read_local_file(const char* path, size_t largest, std::string* bytes, std::string* reason) {
  // Without blocking: opening a pipe with no writer would otherwise wait for one.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return refuse(reason, "cannot open", errno);
  struct stat status {};
  bool good = false;
  if (fstat(fd, &status) != 0) {
    refuse(reason, "cannot read", errno);
  } else if (!S_ISREG(status.st_mode)) {
    *reason = "not a regular file";
  } else if (static_cast<unsigned long long>(status.st_size) > largest) {
    *reason = too_large(largest);
  } else {
    bytes->clear();
    char block[1 << 16];
    ssize_t got = 0;
    do {
      const size_t room = largest + 1 - bytes->size();
      got = read(fd, block, room < sizeof block ? room : sizeof block);
      if (got > 0) bytes->append(block, static_cast<size_t>(got));
    } while ((got > 0 && bytes->size() <= largest) || (got < 0 && errno == EINTR));
    if (got < 0) {
      refuse(reason, "cannot read", errno);
    } else if (bytes->size() > largest) {
      *reason = too_large(largest);
    } else {
      good = true;
    }
  }
  close(fd);
  return good;
}
