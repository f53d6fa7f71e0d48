// Reading vant-archive's command line.
#include "archive_options.h"

#include <cstdlib>
#include <cstring>

#include "terminal_text.h"

const char* const ARCHIVE_USAGE =
    "usage: vant-archive serve [--listen HOST:PORT] [--db TARGET] [--public-url URL]\n"
    "                          [--admin-token-file FILE] [--upload-token-file FILE]\n"
    "                          [--require-upload-token] [--max-upload BYTES] [--threads N]\n"
    "                          [--queue N] [--per-client N] [--request-seconds S]\n"
    "                          [--verify-threads N] [--verify-memory MIB] [--verify-queue N]\n"
    "                          [--sqlite-sync normal|full]\n"
    "       vant-archive import [--db TARGET] [--sqlite-sync normal|full] FILE...\n"
    "       vant-archive backup [--db TARGET] DESTINATION\n"
    "       vant-archive -h | --help | -V | --version\n"
    "TARGET is a SQLite file (default vant-archive.sqlite) or a postgresql:// URI.\n"
    "Tokens come from the files named or from VANT_ARCHIVE_ADMIN_TOKEN and\n"
    "VANT_ARCHIVE_UPLOAD_TOKEN, never from the command line.\n";

namespace {
bool read_number(const char* text, int64_t low, int64_t high, int64_t* value) {
  if (!*text) return false;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9' || c - text > 15) return false;
  }
  *value = std::strtoll(text, nullptr, 10);
  return *value >= low && *value <= high;
}

// The field of a count option of serve (from 1 to 1024; --verify-threads from 0), else null.
int32_t* count_option(const std::string& option, ArchiveOptions* options) {
  const struct {
    const char* name;
    int32_t ArchiveOptions::*field;
  } COUNTS[] = {{"--threads", &ArchiveOptions::threads},
                {"--queue", &ArchiveOptions::queue},
                {"--per-client", &ArchiveOptions::per_client},
                {"--request-seconds", &ArchiveOptions::request_seconds},
                {"--verify-threads", &ArchiveOptions::verify_threads},
                {"--verify-queue", &ArchiveOptions::verify_queue}};
  for (const auto& count : COUNTS) {
    if (option == count.name) return &(options->*count.field);
  }
  return nullptr;
}

// HOST:PORT, the host in brackets when it is an IPv6 address.
bool read_listen(const std::string& text, ArchiveOptions* options) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    host = host.substr(1, host.size() - 2);
  }
  int64_t port = 0;
  if (!read_number(text.c_str() + colon + 1, 0, 65535, &port)) return false;
  options->host = host;
  options->port = static_cast<int32_t>(port);
  return true;
}
}  // namespace

bool parse_archive_options(int argc, char** argv, ArchiveOptions* options, std::string* error) {
  if (argc < 2) {
    *error = "no command given";
    return false;
  }
  const std::string command = argv[1];
  if (command == "-h" || command == "--help" || command == "-V" || command == "--version") {
    options->command = command[1] == 'V' || command == "--version" ? COMMAND_VERSION : COMMAND_HELP;
    return argc == 2 || (*error = "nothing may follow " + command, false);
  }
  if (command == "serve") {
    options->command = COMMAND_SERVE;
  } else if (command == "import") {
    options->command = COMMAND_IMPORT;
  } else if (command == "backup") {
    options->command = COMMAND_BACKUP;
  } else {
    *error = "unknown command '" + terminal_text(command, SHOWN_ARGUMENT_BYTES) + "'";
    return false;
  }
  const bool serving = options->command == COMMAND_SERVE;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    const std::string shown = terminal_text(option, SHOWN_ARGUMENT_BYTES);
    if (option.rfind("--", 0) != 0 || option == "--") {
      if (serving) {
        *error = "unexpected argument '" + shown + "'";
        return false;
      }
      options->files.push_back(option);
      continue;
    }
    if (serving && option == "--require-upload-token") {
      options->require_upload_token = true;
      continue;
    }
    const bool writing = serving || options->command == COMMAND_IMPORT;
    if (!serving && option != "--db" && !(writing && option == "--sqlite-sync")) {
      *error = "unknown option '" + shown + "' for " + command;
      return false;
    }
    if (i + 1 >= argc) {
      *error = shown + " needs a value";
      return false;
    }
    const char* value = argv[++i];
    int64_t number = 0;
    bool ok = true;
    if (option == "--db") {
      options->db = value;
      ok = *value != 0;
    } else if (option == "--sqlite-sync") {
      ok = std::strcmp(value, "normal") == 0 || std::strcmp(value, "full") == 0;
      options->sqlite_sync =
          std::strcmp(value, "full") == 0 ? COMMIT_SYNC_FULL : COMMIT_SYNC_NORMAL;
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
      ok = read_number(value, 1024, 64 << 20, &options->max_upload);
    } else if (int32_t* field = count_option(option, options)) {
      ok = read_number(value, option == "--verify-threads" ? 0 : 1, 1024, &number);
      *field = static_cast<int32_t>(number);
    } else if (option == "--verify-memory") {
      ok = read_number(value, 1, 1 << 24, &options->verify_memory_mib);
    } else {
      *error = "unknown option '" + shown + "' for " + command;
      return false;
    }
    if (!ok) {
      *error = "bad value for " + shown;
      return false;
    }
  }
  if (options->command == COMMAND_IMPORT && options->files.empty()) {
    *error = "import needs at least one file";
    return false;
  }
  if (options->command == COMMAND_BACKUP && options->files.size() != 1) {
    *error = "backup needs exactly one destination";
    return false;
  }
  return true;
}
