// A whole command line of options and operands read as a program's table of options says.
#include "option_reader.h"

#include "program_lines.h"

namespace {
// Reads the option word, which is neither help nor version, as table says; false with
// *message when it is refused.
bool read_option(CommandLine* line, const char* word, const OptionTable& table, void* record,
                 std::string* message) {
  const FlagOutcome flag =
      table.apply_flag != nullptr ? table.apply_flag(record, word, message) : FLAG_UNKNOWN;
  if (flag != FLAG_UNKNOWN) return flag == FLAG_TAKEN;
  for (size_t i = 0; i < table.value_option_count; ++i) {
    const ValueOption* option = table.value_options[i];
    const char* value = nullptr;
    switch (take_value(line, word, *option, &value)) {
      case VALUE_NOT_NAMED:
        continue;
      case VALUE_MISSING:
        *message = value_missing(word);
        return false;
      case VALUE_TAKEN:
        return table.apply_value(record, option, value, message);
    }
  }
  *message = unknown_word(word);
  return false;
}
}  // namespace

bool read_options(int argc, char* const* argv, const OptionTable& table, void* record,
                  std::vector<const char*>* operands, HelpOrVersion* asked, std::string* message) {
  *asked = ASKS_NEITHER;
  CommandLine line = command_line(argc, argv);
  const char* word = nullptr;
  WordKind kind = WORD_OPERAND;
  while (next_word(&line, &word, &kind)) {
    if (kind == WORD_OPERAND) {
      operands->push_back(word);
    } else if (kind == WORD_OPTION) {
      *asked = help_or_version(word);
      if (*asked != ASKS_NEITHER) return true;
      if (!read_option(&line, word, table, record, message)) return false;
    }
  }
  return true;
}
