// The command-line helper every program shares: words, option values, help and version, and
// the usage-error lines.
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_lines.h"
#include "support.h"

namespace {
constexpr ValueOption OUTPUT = {"-o", "--output"};

// How a reader with one value option, -o/--output, sees words: each word or value named in turn.
std::string transcript(std::vector<const char*> words) {
  words.insert(words.begin(), "program");
  CommandLine line = command_line(static_cast<int>(words.size()), const_cast<char**>(words.data()));
  std::string seen;
  const char* word = nullptr;
  WordKind kind = WORD_OPERAND;
  while (next_word(&line, &word, &kind)) {
    const char* value = nullptr;
    if (kind == WORD_END_OF_OPTIONS) {
      seen += "end ";
    } else if (kind == WORD_OPERAND) {
      seen += "operand:" + std::string(word) + " ";
    } else if (take_value(&line, word, OUTPUT, &value) == VALUE_NOT_NAMED) {
      seen += "option:" + std::string(word) + " ";
    } else {
      seen += value != nullptr ? "value:" + std::string(value) + " " : "missing ";
    }
  }
  return seen;
}
}  // namespace

TEST(SharedCommandLine, ReadsOptionsTheirValuesAndOperands) {
  const struct {
    std::vector<const char*> words;
    const char* seen;
  } cases[] = {
      {{}, ""},
      {{"-o", "f", "a"}, "value:f operand:a "},
      {{"--output", "f"}, "value:f "},
      {{"--output=f=g"}, "value:f=g "},
      {{"--output="}, "value: "},         // an empty value is the reader's to refuse
      {{"--output", "-x"}, "value:-x "},  // the next word, whatever it looks like
      {{"-o"}, "missing "},
      {{"--output=", "-o"}, "value: missing "},
      {{"--outputs", "--out=f"}, "option:--outputs option:--out=f "},  // names match whole
      {{"-of", "-o=f"}, "option:-of option:-o=f "},  // a short name takes its value apart
      {{"-", "a", "--", "-o", "--"}, "operand:- operand:a end operand:-o operand:-- "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(transcript(c.words), c.seen) << (c.words.empty() ? "(none)" : c.words[0]);
  }
  const struct {
    const char* word;
    HelpOrVersion asked;
  } asks[] = {{"-h", ASKS_HELP},           {"--help", ASKS_HELP}, {"-V", ASKS_VERSION},
              {"--version", ASKS_VERSION}, {"-hV", ASKS_NEITHER}, {"--help=yes", ASKS_NEITHER},
              {"-v", ASKS_NEITHER},        {"help", ASKS_NEITHER}};
  for (const auto& a : asks) EXPECT_EQ(help_or_version(a.word), a.asked) << a.word;
}

TEST(SharedCommandLine, AUsageErrorIsOneLinePointingAtHelpAsEachProgramDoes) {
  const auto line = [](HelpPointer pointer, const char* word) {
    return printed_by([=](FILE* err) {
      print_usage_error(err, ProgramName{"prog", pointer}, unknown_word(word));
    });
  };
  EXPECT_EQ(line(SEE_HELP_QUOTED, "--bad"), "prog: unknown option '--bad'; see 'prog --help'\n");
  EXPECT_EQ(line(SEE_HELP_IN_PARENTHESES, "x"),
            "prog: unexpected argument 'x' (see prog --help)\n");
  EXPECT_EQ(line(TRY_HELP_ON_NEXT_LINE, "-"),
            "prog: unexpected argument '-'\nTry 'prog --help' for more information.\n");
  // What the user typed is escaped and cut, so it cannot drive the terminal.
  EXPECT_EQ(
      line(SEE_HELP_QUOTED, ("-\x1b\x9b" + std::string(100, 'z')).c_str()),
      "prog: unknown option '-\\x1b\\x9b" + std::string(61, 'z') + "...'; see 'prog --help'\n");
  EXPECT_EQ(printed_by([](FILE* out) { print_version(out, "prog"); }), "prog 1.0.0\n");
}
