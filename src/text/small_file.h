// Reading a small local file whole with care: without blocking, a regular file only, within a size.
#ifndef VANT_SMALL_FILE_H
#define VANT_SMALL_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

// Why a file was not read, so that each program words it in its own line.
enum FileFault : int32_t {
  FILE_READ = 0,         // read whole
  FILE_CANNOT_OPEN = 1,  // reason: the system's text for the error, as strerror gives it
  FILE_NOT_REGULAR = 2,  // reason: "not a regular file" (a folder, a FIFO, a device)
  FILE_TOO_LARGE = 3,    // reason: "larger than LARGEST bytes"
  FILE_READ_FAILED = 4,  // reason: the system's text for the error of a read
};

/*
** Reads the regular file at path whole into bytes, as long as it holds at most largest bytes.
** It is opened without blocking, so a FIFO with no writer or a device never holds the caller
** up, and anything but a regular file is refused without being read; its size is checked
** before it is read, and reading stops one byte past largest should the file grow meanwhile.
** Returns FILE_READ, or the fault with reason set to one line without a line end (see
** FileFault); bytes is then unspecified.
*/
FileFault read_small_file(const char* path, size_t largest, std::string* bytes,
                          std::string* reason);

#endif
