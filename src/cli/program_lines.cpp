// The lines every program prints for its command line: a usage error, and its version.
#include "program_lines.h"

#include "command_line.h"
#include "terminal_text.h"

// Words the replies to a command line: usage errors, the version line and the messages for an
// unknown word or a missing value. The two message builders only return text, which fits what
// here.
void print_usage_error(FILE* err, const ProgramName& program, const std::string& what) {
  const char* name = program.name;
  switch (program.pointer) {
    case SEE_HELP_QUOTED:
      std::fprintf(err, "%s: %s; see '%s --help'\n", name, what.c_str(), name);
      break;
    case SEE_HELP_IN_PARENTHESES:
      std::fprintf(err, "%s: %s (see %s --help)\n", name, what.c_str(), name);
      break;
    case TRY_HELP_ON_NEXT_LINE:
      std::fprintf(err, "%s: %s\nTry '%s --help' for more information.\n", name, what.c_str(),
                   name);
      break;
  }
}

void print_version(FILE* out, const char* name) {
  // VANT_VERSION becomes part of the format string, so it must be a string literal without percent
  // signs.
  std::fprintf(out, "%s " VANT_VERSION "\n", name);
}

std::string unknown_word(const char* word) {
  // A lone "-" is no option to is_option, so it is reported as an unexpected argument.
  const char* kind = is_option(word) ? "unknown option " : "unexpected argument ";
  return kind + quoted_terminal_text(word, SHOWN_ARGUMENT_BYTES);
}

std::string value_missing(const char* option) {
  return std::string(option) + " needs a value";
}
