// vant-archive: the results archive's server, its import and its backup; main only wires.
#include <cstdio>
#include <string>

#include "archive_commands.h"
#include "archive_options.h"
#include "program_lines.h"
#include "standard_streams.h"

namespace {
constexpr ProgramName PROGRAM = {"vant-archive", SEE_HELP_IN_PARENTHESES};
}  // namespace

int main(int argc, char** argv) {
  // The database or a client's socket must never take the place of a closed standard stream.
  if (!open_standard_streams()) return 1;
  ArchiveOptions options;
  std::string error;
  if (!parse_archive_options(argc, argv, &options, &error)) {
    print_usage_error(stderr, PROGRAM, error);
    return USAGE_ERROR_STATUS;
  }
  switch (options.command) {
    case COMMAND_HELP:
      std::fputs(archive_usage(options.help_topic).c_str(), stdout);
      return 0;
    case COMMAND_VERSION:
      print_version(stdout, PROGRAM.name);
      return 0;
    case COMMAND_SERVE:
      return serve_command(&options, stderr);
    case COMMAND_IMPORT:
      return import_command(&options, stdout, stderr);
    case COMMAND_BACKUP:
      return backup_command(&options, stderr);
  }
  return USAGE_ERROR_STATUS;
}
