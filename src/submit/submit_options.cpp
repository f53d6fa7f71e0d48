// The command line of vant-submit: the archive's address, the upload token's file, the files.
#include "submit_options.h"

#include <strings.h>

#include <cstring>
#include <initializer_list>
#include <iterator>

#include "option_reader.h"
#include "terminal_text.h"

namespace {
// Turns the command line into SubmitOptions and builds the API addresses for uploads and
// withdrawals. parse_submit_options sets the defaults, lets read_options work through the
// arguments with the callbacks in SUBMIT_OPTIONS, then makes the checks that need the whole
// command line. Addresses given as options are checked as they are applied, the build's own
// archive address only at the end. withdraw_endpoint serves both as the test of a --withdraw value
// and as the source of the address requested.
constexpr ValueOption TO_OPTION = {nullptr, "--to"};
constexpr ValueOption TOKEN_FILE_OPTION = {nullptr, "--token-file"};
constexpr ValueOption TIMEOUT_OPTION = {nullptr, "--timeout"};
constexpr ValueOption WITHDRAW_OPTION = {nullptr, "--withdraw"};
// apply_value tells options apart by the address of these constants. A new one needs an entry here
// and a branch there, or its value would be read as a timeout.
constexpr const ValueOption* VALUE_OPTIONS[] = {&TO_OPTION, &TOKEN_FILE_OPTION, &TIMEOUT_OPTION,
                                                &WITHDRAW_OPTION};
constexpr const char* NO_MACHINE_FACTS_FLAG = "--no-machine-facts";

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
  // The address must have a scheme, as a nullptr here would reach strcspn; both callers test that
  // first.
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
  // Empty text and "0" both end at 0 and are refused; "007" is 7.
  return seconds >= 1 ? seconds : -1;
}

// Applies the value of one option to the SubmitOptions at record; false with *message when the
// value is refused.
bool apply_value(void* record, const ValueOption* option, const char* value, std::string* message) {
  SubmitOptions* options = static_cast<SubmitOptions*>(record);
  if (option == &WITHDRAW_OPTION) {
    // The value must be fit to request and also end in a run's ID. The address is kept as given,
    // and withdraw_run derives the endpoint from it again.
    if (!valid_archive(value) || withdraw_endpoint(value).empty()) {
      *message =
          "--withdraw takes the address of a run, such as https://archive.example.org/runs/17, "
          "not " +
          quoted_terminal_text(value, SHOWN_ARGUMENT_BYTES);
      return false;
    }
    options->withdraw = value;
  } else if (option == &TO_OPTION) {
    // Comes before valid_archive, which would refuse such an address too, but with a message that
    // quotes it and so would print the password.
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
    // Keeps the pointer, not a copy, so the argument's text must live as long as the options.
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

// Takes --no-machine-facts, vant-submit's one flag.
FlagOutcome apply_flag(void* record, const char* word, std::string*) {
  if (std::strcmp(word, NO_MACHINE_FACTS_FLAG) != 0) return FLAG_UNKNOWN;
  static_cast<SubmitOptions*>(record)->machine_facts = false;
  return FLAG_TAKEN;
}

constexpr OptionTable SUBMIT_OPTIONS = {VALUE_OPTIONS, std::size(VALUE_OPTIONS), apply_value,
                                        apply_flag};
}  // namespace

bool parse_submit_options(int argc, char** argv, const char* default_archive,
                          SubmitOptions* options, std::string* message) {
  *options = SubmitOptions{};
  // Defaults go in before read_options, so that a given option overwrites them. default_archive
  // may be empty but not null, as a std::string is made from it.
  options->timeout_seconds = DEFAULT_TIMEOUT_SECONDS;
  options->archive = default_archive;
  options->machine_facts = true;
  HelpOrVersion asked = ASKS_NEITHER;
  if (!read_options(argc, argv, SUBMIT_OPTIONS, options, &options->files, &asked, message)) {
    return false;
  }
  options->help = asked == ASKS_HELP;
  options->version = asked == ASKS_VERSION;
  // Returns before the checks below, so help and version need neither a file nor an archive.
  if (asked != ASKS_NEITHER) return true;
  // Handled ahead of the archive checks: the run's address names its own host, so a build without
  // a default archive can still withdraw.
  if (!options->withdraw.empty()) {
    if (options->files.size() != 1) {
      *message = "--withdraw URL takes one file, the one that holds the run's withdraw token";
      return false;
    }
    return true;
  }
  if (options->files.empty()) {
    *message = "no results file given";
    return false;
  }
  // Tested apart from valid_archive, which also refuses an empty address, so that the message can
  // say none is set.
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

std::string withdraw_endpoint(const std::string& run) {
  const std::string page = "/runs/";
  // The last "/runs/" counts, so an archive whose own path contains one still works.
  const size_t at = run.rfind(page);
  if (at == std::string::npos) return "";
  const std::string id = run.substr(at + page.size());
  // The ID is all that follows "/runs/", so "17/" and "17?x" fail the digit test.
  if (id.empty() || id.size() > MOST_RUN_ID_DIGITS || id.front() == '0' ||
      id.find_first_not_of("0123456789") != std::string::npos) {
    return "";
  }
  const std::string api = "/api";
  const bool api_already = at >= api.size() && run.compare(at - api.size(), api.size(), api) == 0;
  return api_already ? run : run.substr(0, at) + api + run.substr(at);
}
