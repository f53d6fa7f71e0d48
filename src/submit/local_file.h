// Small local files read whole with care: results files to send and the upload token's file.
#ifndef VANT_SUBMIT_LOCAL_FILE_H
#define VANT_SUBMIT_LOCAL_FILE_H

#include <cstddef>
#include <string>

// A run writes at most 200 data lines and an 18-line trailer, well under 100 KiB; anything past
// 1 MiB is no results file (vant-plot refuses it too) and is not sent.
constexpr size_t LARGEST_RESULTS_FILE = 1 << 20;

/*
** Reads the regular file at path whole into *bytes, as long as it holds at most largest bytes:
** its size is checked before it is read, and the reading stops one byte past largest should the
** file grow meanwhile. Anything else (a folder, a pipe, a device) is refused without being read,
** and opening never waits on it. Returns false with the reason in *reason (e.g. "cannot open:
** No such file or directory", "not a regular file", "larger than 1048576 bytes").
*/
bool read_local_file(const char* path, size_t largest, std::string* bytes, std::string* reason);

#endif
