// Standard input, output and error kept open: /dev/null in the place of a closed one.
#include "standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

bool open_standard_streams() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // Those below are open, so the lowest free descriptor is this one.
    const int opened = open("/dev/null", O_RDWR);
    if (opened != descriptor) {
      if (opened >= 0) close(opened);
      return false;
    }
  }
  return true;
}
