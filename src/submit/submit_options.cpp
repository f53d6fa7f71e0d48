// The command line of vant-submit: the archive's address, the upload token's file, the files.
#include "submit_options.h"

#include <strings.h>

#include <cstring>
#include <initializer_list>
#include <iterator>

#include "option_reader.h"
#include "terminal_text.h"

namespace {
constexpr ValueOption TO_OPTION = {nullptr, "--to"};
constexpr ValueOption TOKEN_FILE_OPTION = {nullptr, "--token-file"};
constexpr ValueOption TIMEOUT_OPTION = {nullptr, "--timeout"};
constexpr const ValueOption* VALUE_OPTIONS[] = {&TO_OPTION, &TOKEN_FILE_OPTION, &TIMEOUT_OPTION};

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

// Applies the value of one option to the SubmitOptions at record; false with *message when the
// value is refused.
bool apply_value(void* record, const ValueOption* option, const char* value, std::string* message) {
  SubmitOptions* options = static_cast<SubmitOptions*>(record);
  if (option == &TO_OPTION) {
    if (after_scheme(value) != nullptr && names_user(value)) {
      *message =
          "--to takes no user name or password, which others could read on a command "
          "line; an upload token goes in --token-file or VANT_UPLOAD_TOKEN";
      return false;
    }
    if (!valid_archive(value)) {
      *message = "--to takes an http:// or https:// address, not " +
                 quoted_terminal_text(value, SHOWN_ARGUMENT_BYTES);
      return false;
    }
    options->archive = value;
  } else if (option == &TOKEN_FILE_OPTION) {
    if (*value == '\0') {
      *message = "--token-file needs a file name";
      return false;
    }
    options->token_file = value;
  } else {
    options->timeout_seconds = timeout_value(value);
    if (options->timeout_seconds < 0) {
      *message = "--timeout takes whole seconds from 1 to " +
                 std::to_string(LONGEST_TIMEOUT_SECONDS) + ", not " +
                 quoted_terminal_text(value, SHOWN_ARGUMENT_BYTES);
      return false;
    }
  }
  return true;
}

constexpr OptionTable SUBMIT_OPTIONS = {VALUE_OPTIONS, std::size(VALUE_OPTIONS), apply_value,
                                        nullptr};
}  // namespace

bool parse_submit_options(int argc, char** argv, const char* default_archive,
                          SubmitOptions* options, std::string* message) {
  *options = SubmitOptions{};
  options->timeout_seconds = DEFAULT_TIMEOUT_SECONDS;
  options->archive = default_archive;
  HelpOrVersion asked = ASKS_NEITHER;
  if (!read_options(argc, argv, SUBMIT_OPTIONS, options, &options->files, &asked, message)) {
    return false;
  }
  options->help = asked == ASKS_HELP;
  options->version = asked == ASKS_VERSION;
  if (asked != ASKS_NEITHER) return true;
  if (options->files.empty()) {
    *message = "no results file given";
    return false;
  }
  if (options->archive.empty()) {
    *message = "no archive address: give one with --to URL (this build has none set)";
    return false;
  }
  if (!valid_archive(options->archive.c_str())) {  // the build's own, as --to is checked above
    *message = "the build's archive address " +
               quoted_terminal_text(options->archive, SHOWN_ARGUMENT_BYTES) +
               " is no http:// or https:// address; give one with --to URL";
    return false;
  }
  while (options->archive.back() == '/') options->archive.pop_back();
  return true;
}

std::string upload_endpoint(const std::string& archive) {
  return archive + "/api/runs";
}
