// Small local files read whole with care: results files to send and the upload token's file.
#ifndef VANT_SUBMIT_LOCAL_FILE_H
#define VANT_SUBMIT_LOCAL_FILE_H

#include <cstddef>
#include <string>

#include "small_file.h"

/*
** Reads the regular file at path whole into *bytes, as long as it holds at most largest bytes
** (read_small_file of the results reader: never blocking, nothing but a regular file). Returns
** false with the reason in *reason, worded for vant-submit's lines: "cannot open: REASON",
** "cannot read: REASON", "not a regular file" or "larger than LARGEST bytes".
*/
bool read_local_file(const char* path, size_t largest, std::string* bytes, std::string* reason);

// The reason read_small_file gave for fault, worded as read_local_file words it.
std::string local_file_reason(FileFault fault, const std::string& reason);

#endif
