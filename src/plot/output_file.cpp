// Output that appears whole or not at all: written to a temporary file, then renamed.
#include "output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

// Output goes to a uniquely named file beside path, so the closing rename stays in one directory
// and replaces path in a single step. Each successful begin_output needs one finish_output, which
// closes the stream whether or not it succeeds. The path is kept as a pointer and must stay valid
// until then.
bool begin_output(OutputFile* output, const char* path) {
  output->path = path;
  output->stream = nullptr;
  const int length =
      std::snprintf(output->temporary_path, sizeof output->temporary_path, "%s.XXXXXX", path);
  if (length < 0 || static_cast<size_t>(length) >= sizeof output->temporary_path) {
    errno = ENAMETOOLONG;
    return false;
  }
  const int descriptor = mkstemp(output->temporary_path);
  if (descriptor < 0) return false;
  const mode_t mask = umask(0);  // read the mask: the file gets what a new file would get
  umask(mask);
  output->stream = fdopen(descriptor, "wb");
  if (output->stream == nullptr || fchmod(descriptor, 0666 & ~mask) != 0) {
    // The cleanup calls below may change errno, so the cause is saved first.
    const int error = errno;
    if (output->stream != nullptr) {
      std::fclose(output->stream);
    } else {
      close(descriptor);
    }
    std::remove(output->temporary_path);
    errno = error;
    return false;
  }
  return true;
}

bool finish_output(OutputFile* output) {
  errno = 0;
  bool written = std::fflush(output->stream) == 0 && std::ferror(output->stream) == 0;
  int error = errno;
  if (std::fclose(output->stream) != 0 && written) {
    written = false;
    error = errno;
  }
  output->stream = nullptr;
  if (written && std::rename(output->temporary_path, output->path) == 0) return true;
  if (written) error = errno;
  std::remove(output->temporary_path);
  // ferror can report an earlier failed write while errno is still 0 here; EIO then keeps the
  // error nonzero.
  errno = error != 0 ? error : EIO;
  return false;
}
