// The command line of vant-submit: the archive's address, the upload token's file, the files.
#include "submit_options.h"

#include <strings.h>

#include <cstring>
#include <initializer_list>

#include "terminal_text.h"

namespace {
std::string shown(const char* argument) {
  std::string text(1, '\'');  // appended, not "'" + ...: g++ 12 warns wrongly of that
  text += terminal_text(argument, SHOWN_ARGUMENT_BYTES);
  return text += '\'';
}

// If argv[*index] is long_name or "long_name=value", sets *value (nullptr when the value is
// missing) and moves *index past what it used; returns whether it matched.
bool take_value(int argc, char** argv, int* index, const char* long_name, const char** value) {
  const char* argument = argv[*index];
  const size_t length = std::strlen(long_name);
  if (std::strncmp(argument, long_name, length) != 0) return false;
  if (argument[length] == '=') {
    *value = argument + length + 1;
    return true;
  }
  if (argument[length] != '\0') return false;
  *value = *index + 1 < argc ? argv[++*index] : nullptr;
  return true;
}

// What follows the scheme of an http:// or https:// address, or nullptr for another address.
const char* after_scheme(const char* address) {
  for (const char* scheme : {"http://", "https://"}) {  // in any case, as schemes are
    const size_t length = std::strlen(scheme);
    if (strncasecmp(address, scheme, length) == 0) return address + length;
  }
  return nullptr;
}

// Whether the address names a user (and so perhaps a password) before its host.
bool names_user(const char* address) {
  const char* authority = after_scheme(address);
  const size_t length = std::strcspn(authority, "/?#");
  return std::memchr(authority, '@', length) != nullptr;
}

// An archive's address: http:// or https://, then a host, all of it visible ASCII, naming no
// user.
bool valid_archive(const char* address) {
  const char* rest = after_scheme(address);
  if (rest == nullptr || *rest == '\0' || *rest == '/' || names_user(address)) return false;
  for (const char* c = address; *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte <= ' ' || byte >= 0x7F) return false;
  }
  return true;
}

// The seconds of --timeout: 1 to LONGEST_TIMEOUT_SECONDS in decimal digits only; else -1.
int32_t timeout_value(const char* text) {
  int32_t seconds = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return -1;
    seconds = seconds * 10 + (*c - '0');
    if (seconds > LONGEST_TIMEOUT_SECONDS) return -1;  // stops before it could overflow
  }
  return seconds >= 1 ? seconds : -1;
}

// Applies one value-taking option to options; false with *message when the value is refused.
bool apply_value(const char* name, const char* value, SubmitOptions* options,
                 std::string* message) {
  if (value == nullptr) {
    *message = std::string(name) + " needs a value";
    return false;
  }
  if (std::strcmp(name, "--to") == 0) {
    if (after_scheme(value) != nullptr && names_user(value)) {
      *message =
          "--to takes no user name or password, which others could read on a command "
          "line; an upload token goes in --token-file or VANT_UPLOAD_TOKEN";
      return false;
    }
    if (!valid_archive(value)) {
      *message = "--to takes an http:// or https:// address, not " + shown(value);
      return false;
    }
    options->archive = value;
  } else if (std::strcmp(name, "--token-file") == 0) {
    if (*value == '\0') {
      *message = "--token-file needs a file name";
      return false;
    }
    options->token_file = value;
  } else {
    options->timeout_seconds = timeout_value(value);
    if (options->timeout_seconds < 0) {
      *message = "--timeout takes whole seconds from 1 to " +
                 std::to_string(LONGEST_TIMEOUT_SECONDS) + ", not " + shown(value);
      return false;
    }
  }
  return true;
}
}  // namespace

bool parse_submit_options(int argc, char** argv, const char* default_archive,
                          SubmitOptions* options, std::string* message) {
  *options = SubmitOptions{};
  options->timeout_seconds = DEFAULT_TIMEOUT_SECONDS;
  options->archive = default_archive;
  bool files_only = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (files_only || argument[0] != '-' || argument[1] == '\0') {
      options->files.push_back(argument);
      continue;
    }
    if (std::strcmp(argument, "--") == 0) {
      files_only = true;
      continue;
    }
    if (std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0) {
      options->help = true;
      return true;
    }
    if (std::strcmp(argument, "-V") == 0 || std::strcmp(argument, "--version") == 0) {
      options->version = true;
      return true;
    }
    bool matched = false;
    for (const char* name : {"--to", "--token-file", "--timeout"}) {
      const char* value = nullptr;
      if (!take_value(argc, argv, &i, name, &value)) continue;
      if (!apply_value(name, value, options, message)) return false;
      matched = true;
      break;
    }
    if (!matched) {
      *message = "unknown option " + shown(argument);
      return false;
    }
  }
  if (options->files.empty()) {
    *message = "no results file given";
    return false;
  }
  if (options->archive.empty()) {
    *message = "no archive address: give one with --to URL (this build has none set)";
    return false;
  }
  if (!valid_archive(options->archive.c_str())) {  // the build's own, as --to is checked above
    *message = "the build's archive address " + shown(options->archive.c_str()) +
               " is no http:// or https:// address; give one with --to URL";
    return false;
  }
  while (options->archive.back() == '/') options->archive.pop_back();
  return true;
}

std::string upload_endpoint(const std::string& archive) {
  return archive + "/api/runs";
}
