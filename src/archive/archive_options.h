// The command line of vant-archive: serve, import or backup, and their options.
#ifndef VANT_ARCHIVE_OPTIONS_H
#define VANT_ARCHIVE_OPTIONS_H

#include <cstdint>
#include <string>
#include <vector>

#include "store.h"

enum ArchiveCommand : int32_t {
  COMMAND_SERVE,
  COMMAND_IMPORT,
  COMMAND_BACKUP,
  COMMAND_HELP,
  COMMAND_VERSION
};

// The server's fixed port, unless --listen names another.
constexpr int32_t DEFAULT_PORT = 8421;

struct ArchiveOptions {
  ArchiveCommand command;
  ArchiveCommand help_topic = COMMAND_HELP;  // of COMMAND_HELP: the command asked about, or all
  std::string host = "127.0.0.1";
  int32_t port = DEFAULT_PORT;                // 0: any free port, printed when listening
  std::string db = "vant-archive.sqlite";     // a file path or a postgresql:// URI
  CommitSync sqlite_sync = COMMIT_SYNC_FULL;  // an acknowledged run survives a power cut
  std::string public_url;                     // empty: http://HOST:PORT
  std::string admin_token_file;               // empty: VANT_ARCHIVE_ADMIN_TOKEN, if set
  std::string upload_token_file;              // empty: VANT_ARCHIVE_UPLOAD_TOKEN, if set
  bool require_upload_token = false;
  int64_t max_upload = 1 << 20;      // bytes
  int32_t threads = 32;              // connections served at once
  int32_t queue = 64;                // connections waiting for a thread
  int32_t per_client = 8;            // connections of one client address, served or waiting
  int32_t request_seconds = 30;      // for a request to arrive, and again for its answer
  int32_t head_seconds = 10;         // for a request's head to arrive (a few KB: ample)
  int64_t uploads_per_hour = 60;     // of one client address, on average; 0: no bound
  int32_t verify_threads = 0;        // 0: one per hardware thread
  int64_t verify_memory_mib = 6144;  // a no-limit run's 5.9 GB fits
  int32_t verify_queue = 16;         // uploads waiting for the verifier
  std::vector<std::string> files;    // of import; of backup, the one destination
};

/*
** Reads argv into options: the command, then its options ("--name VALUE" or "--name=VALUE")
** and files. -h/--help or -V/--version stands alone; -h or --help among a command's words asks
** for that command's help (COMMAND_HELP with help_topic the command), whatever else is there. False
*with one line in error for a usage
** error (an unknown command or option, a missing or bad value, a file too many or too few).
*/
bool parse_archive_options(int argc, char** argv, ArchiveOptions* options, std::string* error);

// The usage text of command's --help; of COMMAND_HELP, every command's.
std::string archive_usage(ArchiveCommand command);

#endif
