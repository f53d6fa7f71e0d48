// Reading a program's command line word by word: options, their values, help and version.
#include "command_line.h"

#include <cstring>

namespace {
// Walks argv one word at a time through a CommandLine, which holds the position and whether the
// options have ended. next_word reads and classifies a word; an option can then be tried with
// help_or_version and take_value. take_value may read one more word from the same line, so it must
// be called before next_word moves on, or it would pick up the wrong value.
constexpr char END_OF_OPTIONS[] = "--";

bool is_one_of(const char* word, const char* short_name, const char* long_name) {
  return std::strcmp(word, short_name) == 0 || std::strcmp(word, long_name) == 0;
}
}  // namespace

CommandLine command_line(int argc, char* const* argv) {
  return CommandLine{argc, argv, 1, false};
}

bool next_word(CommandLine* line, const char** word, WordKind* kind) {
  if (line->next >= line->argc) return false;
  *word = line->argv[line->next++];
  WordKind seen = WORD_OPTION;
  // Once the options have ended, a second "--" is an operand too.
  if (line->options_ended || !is_option(*word)) {
    seen = WORD_OPERAND;
  } else if (std::strcmp(*word, END_OF_OPTIONS) == 0) {
    line->options_ended = true;
    seen = WORD_END_OF_OPTIONS;
  }
  if (kind != nullptr) *kind = seen;
  return true;
}

bool is_option(const char* word) {
  return word[0] == '-' && word[1] != '\0';
}

HelpOrVersion help_or_version(const char* word) {
  if (is_one_of(word, "-h", "--help")) return ASKS_HELP;
  if (is_one_of(word, "-V", "--version")) return ASKS_VERSION;
  return ASKS_NEITHER;
}

ValueMatch take_value(CommandLine* line, const char* word, const ValueOption& option,
                      const char** value) {
  const size_t length = std::strlen(option.long_name);
  // word[length] is read only after the whole name has matched, so it is at worst the terminator.
  if (std::strncmp(word, option.long_name, length) == 0 && word[length] == '=') {
    *value = word + length + 1;
    return VALUE_TAKEN;
  }
  const bool named = std::strcmp(word, option.long_name) == 0 ||
                     (option.short_name != nullptr && std::strcmp(word, option.short_name) == 0);
  if (!named) return VALUE_NOT_NAMED;
  if (line->next >= line->argc) {
    *value = nullptr;
    return VALUE_MISSING;
  }
  *value = line->argv[line->next++];
  return VALUE_TAKEN;
}
