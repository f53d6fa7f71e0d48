// Reading vant-archive's command line.
#include "archive_options.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "command_line.h"
#include "program_lines.h"
#include "terminal_text.h"

namespace {
// Each command's usage lines, and what every command's help ends with.
constexpr const char* SERVE_USAGE =
    "usage: vant-archive serve [--listen HOST:PORT] [--db TARGET] [--public-url URL]\n"
    "                          [--admin-token-file FILE] [--upload-token-file FILE]\n"
    "                          [--require-upload-token] [--max-upload BYTES] [--threads N]\n"
    "                          [--queue N] [--per-client N] [--request-seconds S]\n"
    "                          [--head-seconds S] [--uploads-per-hour N]\n"
    "                          [--verify-threads N] [--verify-memory MIB] [--verify-queue N]\n"
    "                          [--sqlite-sync normal|full]\n";
// This text must begin with "usage:", as BACKUP_USAGE must, because continued() skips exactly that
// many characters when the general help lists the commands together.
constexpr const char* IMPORT_USAGE =
    "usage: vant-archive import [--db TARGET] [--sqlite-sync normal|full] FILE...\n";
constexpr const char* BACKUP_USAGE = "usage: vant-archive backup [--db TARGET] DESTINATION\n";
// The default file name here repeats the initial value of ArchiveOptions::db, so the two change
// together.
constexpr const char* USAGE_NOTES =
    "TARGET is a SQLite file (default vant-archive.sqlite) or a postgresql:// URI.\n"
    "Tokens come from the files named or from VANT_ARCHIVE_ADMIN_TOKEN and\n"
    "VANT_UPLOAD_TOKEN (VANT_ARCHIVE_UPLOAD_TOKEN, its old name, is still read),\n"
    "never from the command line.\n";

// A usage line as it follows the first: "usage:" spaced out.
std::string continued(const char* usage) {
  // Six spaces stand in for the six characters of "usage:", and the space after it stays, so each
  // following command starts in column 8 under the first.
  return std::string("      ") + (usage + std::strlen("usage:"));
}
}  // namespace

std::string archive_usage(ArchiveCommand command) {
  if (command == COMMAND_SERVE) return std::string(SERVE_USAGE) + USAGE_NOTES;
  if (command == COMMAND_IMPORT) return std::string(IMPORT_USAGE) + USAGE_NOTES;
  if (command == COMMAND_BACKUP) return std::string(BACKUP_USAGE) + USAGE_NOTES;
  // Reached for COMMAND_HELP, the initial help_topic: one text for all commands, with the notes
  // once at the end rather than after each command.
  return SERVE_USAGE + continued(IMPORT_USAGE) + continued(BACKUP_USAGE) +
         "       vant-archive [COMMAND] -h | --help\n       vant-archive -V | --version\n" +
         USAGE_NOTES;
}

namespace {
// serve's options that take a value; import takes the first IMPORT_OPTION_COUNT of them, backup
// the first BACKUP_OPTION_COUNT.
constexpr ValueOption SERVE_OPTIONS[] = {{nullptr, "--db"},
                                         {nullptr, "--sqlite-sync"},
                                         {nullptr, "--listen"},
                                         {nullptr, "--public-url"},
                                         {nullptr, "--admin-token-file"},
                                         {nullptr, "--upload-token-file"},
                                         {nullptr, "--max-upload"},
                                         {nullptr, "--threads"},
                                         {nullptr, "--queue"},
                                         {nullptr, "--per-client"},
                                         {nullptr, "--request-seconds"},
                                         {nullptr, "--head-seconds"},
                                         {nullptr, "--uploads-per-hour"},
                                         {nullptr, "--verify-threads"},
                                         {nullptr, "--verify-memory"},
                                         {nullptr, "--verify-queue"}};
// The counts go by position in SERVE_OPTIONS: a new entry placed ahead of --sqlite-sync would be
// offered to import and would push --sqlite-sync out of its reach. Options for serve alone belong
// after these two.
constexpr size_t IMPORT_OPTION_COUNT = 2;  // --db and --sqlite-sync
constexpr size_t BACKUP_OPTION_COUNT = 1;  // --db

// serve's one option without a value.
constexpr char REQUIRE_UPLOAD_TOKEN[] = "--require-upload-token";

// How many of SERVE_OPTIONS command takes.
size_t value_option_count(ArchiveCommand command) {
  // The table's size is taken from the array itself, so an added serve option is found without a
  // count to update.
  if (command == COMMAND_SERVE) return std::size(SERVE_OPTIONS);
  return command == COMMAND_IMPORT ? IMPORT_OPTION_COUNT : BACKUP_OPTION_COUNT;
}

// Sets *value from text, decimal digits only (at most 16), and says whether it lies in
// [low, high].
bool read_number(const char* text, int64_t low, int64_t high, int64_t* value) {
  // Without this an empty text would pass the digit loop and be read as 0, which is within range
  // for a port or --verify-threads.
  if (!*text) return false;
  for (const char* c = text; *c; ++c) {
    // Signs, spaces and points are refused along with letters. Sixteen digits reach at most
    // 9999999999999999, well inside int64_t, so strtoll cannot overflow.
    if (*c < '0' || *c > '9' || c - text > 15) return false;
  }
  *value = std::strtoll(text, nullptr, 10);
  // A number out of range has already been stored by now, so callers must go by the result and not
  // by *value.
  return *value >= low && *value <= high;
}

// The field of a count option of serve (from 1 to 1024; --verify-threads from 0), else null.
int32_t* count_option(const std::string& option, ArchiveOptions* options) {
  // Pairs each name with a pointer to its int32_t member. The 64-bit options (--max-upload,
  // --uploads-per-hour, --verify-memory) cannot stand here and are read directly in apply_value.
  const struct {
    const char* name;
    int32_t ArchiveOptions::*field;
  } COUNTS[] = {{"--threads", &ArchiveOptions::threads},
                {"--queue", &ArchiveOptions::queue},
                {"--per-client", &ArchiveOptions::per_client},
                {"--request-seconds", &ArchiveOptions::request_seconds},
                {"--head-seconds", &ArchiveOptions::head_seconds},
                {"--verify-threads", &ArchiveOptions::verify_threads},
                {"--verify-queue", &ArchiveOptions::verify_queue}};
  for (const auto& count : COUNTS) {
    if (option == count.name) return &(options->*count.field);
  }
  return nullptr;
}

// HOST:PORT, the host in brackets when it is an IPv6 address.
bool read_listen(const std::string& text, ArchiveOptions* options) {
  // The last colon splits host from port, since an IPv6 address has colons of its own:
  // "[::1]:8421" gives "[::1]" and "8421".
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  if (host.front() == '[') {
    // Three characters are the least that leave something between the brackets, so "[]" is
    // refused, as is an opening bracket without its closing one.
    if (host.size() < 3 || host.back() != ']') return false;
    // The brackets belong to the notation only: "[::1]" is kept as "::1", and serve_command puts
    // them back when it builds the URL.
    host = host.substr(1, host.size() - 2);
  }
  int64_t port = 0;
  // An empty port, as in "localhost:", fails in read_number; 0 is allowed and asks for any free
  // port. Host and port are stored only once both have been accepted.
  if (!read_number(text.c_str() + colon + 1, 0, 65535, &port)) return false;
  options->host = host;
  options->port = static_cast<int32_t>(port);
  return true;
}

// Applies value to the option of SERVE_OPTIONS named option; false when the value is refused.
bool apply_value(const std::string& option, const char* value, ArchiveOptions* options) {
  int64_t number = 0;
  bool ok = true;
  if (option == "--db") {
    options->db = value;
    ok = *value != 0;
  } else if (option == "--sqlite-sync") {
    ok = std::strcmp(value, "normal") == 0 || std::strcmp(value, "full") == 0;
    options->sqlite_sync = std::strcmp(value, "full") == 0 ? COMMIT_SYNC_FULL : COMMIT_SYNC_NORMAL;
  } else if (option == "--listen") {
    ok = read_listen(value, options);
  } else if (option == "--public-url") {
    options->public_url = value;
    while (!options->public_url.empty() && options->public_url.back() == '/') {
      options->public_url.pop_back();
    }
    ok = options->public_url.rfind("http://", 0) == 0 ||
         options->public_url.rfind("https://", 0) == 0;
  } else if (option == "--admin-token-file") {
    options->admin_token_file = value;
  } else if (option == "--upload-token-file") {
    options->upload_token_file = value;
  } else if (option == "--max-upload") {
    // From 1 KiB to 64 MiB (67108864 bytes).
    ok = read_number(value, 1024, 64 << 20, &options->max_upload);
  } else if (option == "--uploads-per-hour") {
    ok = read_number(value, 0, 1000000, &options->uploads_per_hour);
  } else if (int32_t* field = count_option(option, options)) {
    // Zero is let through for --verify-threads alone, where it means one per hardware thread. The
    // upper bound of 1024 keeps the narrowing to int32_t exact.
    ok = read_number(value, option == "--verify-threads" ? 0 : 1, 1024, &number);
    *field = static_cast<int32_t>(number);
  } else {  // --verify-memory
    // Whatever no earlier branch claims ends here, so an option added to SERVE_OPTIONS without a
    // branch or a COUNTS entry of its own would set the verifier's memory.
    ok = read_number(value, 1, 1 << 24, &options->verify_memory_mib);
  }
  return ok;
}

/*
** Reads the option word of command, the word just read from line: serve's flag, or one of
** command's options and its value. False with *error when it is refused.
*/
bool read_option(CommandLine* line, const char* word, const std::string& command,
                 ArchiveOptions* options, std::string* error) {
  // Tested apart from the table because it takes no value. For import and backup it falls through
  // to the unknown option error.
  if (options->command == COMMAND_SERVE && std::strcmp(word, REQUIRE_UPLOAD_TOKEN) == 0) {
    options->require_upload_token = true;
    return true;
  }
  // Only the command's own share of the table is searched, so "import --listen" is reported as
  // unknown although serve has that option.
  for (size_t i = 0; i < value_option_count(options->command); ++i) {
    const char* value = nullptr;
    const ValueMatch match = take_value(line, word, SERVE_OPTIONS[i], &value);
    if (match == VALUE_NOT_NAMED) continue;
    const char* name = SERVE_OPTIONS[i].long_name;
    if (match == VALUE_MISSING) {
      *error = value_missing(name);
      return false;
    }
    // The table's name is passed on rather than word, which may hold the value too, as in
    // "--db=FILE"; apply_value compares whole names.
    if (apply_value(name, value, options)) return true;
    *error = std::string("bad value for ") + name;
    return false;
  }
  *error = "unknown option " + quoted_terminal_text(word, SHOWN_ARGUMENT_BYTES) + " for " + command;
  return false;
}
}  // namespace

bool parse_archive_options(int argc, char** argv, ArchiveOptions* options, std::string* error) {
  if (argc < 2) {
    *error = "no command given";
    return false;
  }
  const std::string command = argv[1];
  const HelpOrVersion asked = help_or_version(argv[1]);
  if (asked != ASKS_NEITHER) {
    options->command = asked == ASKS_VERSION ? COMMAND_VERSION : COMMAND_HELP;
    // The comma expression sets the error and yields false, so "--help serve" is refused while
    // "serve --help" is answered by the loop below.
    return argc == 2 || (*error = "nothing may follow " + command, false);
  }
  if (command == "serve") {
    options->command = COMMAND_SERVE;
  } else if (command == "import") {
    options->command = COMMAND_IMPORT;
  } else if (command == "backup") {
    options->command = COMMAND_BACKUP;
  } else {
    *error = "unknown command " + quoted_terminal_text(command, SHOWN_ARGUMENT_BYTES);
    return false;
  }
  // The command's own help, whatever else its words hold (up to a "--").
  for (int i = 2; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    // This pass runs before any option is applied, so a bad value or unknown option earlier on the
    // line does not keep the help from being shown.
    if (help_or_version(argv[i]) == ASKS_HELP) {
      options->help_topic = options->command;
      options->command = COMMAND_HELP;
      return true;
    }
  }
  // The command's own words: an option starts with "--"; any other word, "--" and "-" too, is
  // a file, and serve takes none.
  CommandLine line = command_line(argc - 1, argv + 1);
  const char* word = nullptr;
  while (next_word(&line, &word, nullptr)) {
    const bool option = std::strncmp(word, "--", 2) == 0 && word[2] != '\0';
    if (option) {
      // options->command must be set by now, as read_option picks the permitted options by it.
      if (!read_option(&line, word, command, options, error)) return false;
    } else if (options->command == COMMAND_SERVE) {
      *error = "unexpected argument " + quoted_terminal_text(word, SHOWN_ARGUMENT_BYTES);
      return false;
    } else {
      options->files.push_back(word);
    }
  }
  // The files are counted only after the last word, since options and files may come in any order.
  if (options->command == COMMAND_IMPORT && options->files.empty()) {
    *error = "import needs at least one file";
    return false;
  }
  // backup_command takes files[0] without looking at the size, so it relies on this check.
  if (options->command == COMMAND_BACKUP && options->files.size() != 1) {
    *error = "backup needs exactly one destination";
    return false;
  }
  return true;
}
