// Small local files read whole with care, their faults worded as vant-submit says them.
#include "local_file.h"

#include "small_file.h"

bool read_local_file(const char* path, size_t largest, std::string* bytes, std::string* reason) {
  const FileFault fault = read_small_file(path, largest, bytes, reason);
  if (fault == FILE_CANNOT_OPEN) *reason = "cannot open: " + *reason;
  if (fault == FILE_READ_FAILED) *reason = "cannot read: " + *reason;
  return fault == FILE_READ;
}
