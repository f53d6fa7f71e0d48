// Secrets read from a file or an environment variable, by one rule for every program.
#ifndef VANT_SECRET_H
#define VANT_SECRET_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "small_file.h"

// A secret is short: a file larger than this holds something else.
constexpr size_t LARGEST_SECRET_FILE = 4096;

// The environment variable of the upload token, one name for the archive and its senders.
constexpr const char* UPLOAD_TOKEN_VARIABLE = "VANT_UPLOAD_TOKEN";

// What a secret's file or variable held.
enum SecretFound : int32_t {
  SECRET_READ = 0,        // one line of visible ASCII: the secret
  SECRET_UNSET = 1,       // no file was named and the variable is unset
  SECRET_EMPTY = 2,       // the file or the variable holds nothing but blanks
  SECRET_UNREADABLE = 3,  // the file could not be read (read_small_file's fault and reason)
  SECRET_MALFORMED = 4,   // anything but one line of visible ASCII
};

/*
** Reads a secret from the file at path when path is not null (read_small_file, at most
** LARGEST_SECRET_FILE bytes), else from environment_value (a variable's value, or null when it
** is unset): the text without the blanks and line ends around it, which must be visible ASCII
** (a secret goes into a header, where a blank or a line end would end it early). *secret is
** empty unless SECRET_READ; *fault and *reason are set for SECRET_UNREADABLE. Nothing said
** about a refused secret holds the secret itself.
*/
SecretFound read_secret(const char* path, const char* environment_value, std::string* secret,
                        FileFault* fault, std::string* reason);

#endif
