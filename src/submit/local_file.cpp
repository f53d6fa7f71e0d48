// Small local files read whole with care, their faults worded as vant-submit says them.
#include "local_file.h"

bool read_local_file(const char* path, size_t largest, std::string* bytes, std::string* reason) {
  const FileFault fault = read_small_file(path, largest, bytes, reason);
  *reason = local_file_reason(fault, *reason);
  return fault == FILE_READ;
}

std::string local_file_reason(FileFault fault, const std::string& reason) {
  if (fault == FILE_CANNOT_OPEN) return "cannot open: " + reason;
  if (fault == FILE_READ_FAILED) return "cannot read: " + reason;
  return reason;
}
