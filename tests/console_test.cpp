// The console's line reading: whole lines, CR LF ends, long lines cut and the end of input.
#include "console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support.h"

namespace {
// Reads every answer of input until it ends; "<none>" marks a read that found no line.
std::vector<std::string> answers_of(const std::string& input, int reads) {
  FILE* in = stream_with(input);
  std::vector<std::string> answers;
  char buffer[ANSWER_CAPACITY];
  std::fill(buffer, buffer + ANSWER_CAPACITY, 'x');
  buffer[ANSWER_CAPACITY - 1] = '\0';
  for (int i = 0; i < reads; ++i)
    answers.push_back(read_answer(in, buffer) ? std::string(buffer) : "<none>");
  std::fclose(in);
  return answers;
}
}  // namespace

TEST(Console, ReadAnswer) {
  using Answers = std::vector<std::string>;
  EXPECT_EQ(answers_of("one\ntwo\n", 3), (Answers{"one", "two", "<none>"}));
  EXPECT_EQ(answers_of("\n\n", 2), (Answers{"", ""}));
  EXPECT_EQ(answers_of("last", 2), (Answers{"last", "<none>"}));
  EXPECT_EQ(answers_of("dos\r\nunix\n", 2), (Answers{"dos", "unix"}));
  EXPECT_EQ(answers_of("a\rb\n", 1), (Answers{"a\rb"}));  // only a CR at the end goes
  EXPECT_EQ(answers_of("", 1), (Answers{"<none>"}));
}

TEST(Console, ReadAnswerKeepsTheFirst255CharactersOfALongLine) {
  const std::string exact(255, 'a');
  const std::string longer = std::string(255, 'b') + "SPILL";
  EXPECT_EQ(answers_of(exact + "\nnext\n", 2), (std::vector<std::string>{exact, "next"}));
  EXPECT_EQ(answers_of(longer + "\nnext\n", 2),
            (std::vector<std::string>{std::string(255, 'b'), "next"}));
  // A carriage return past the cut is dropped with the rest; one inside the kept part stays.
  EXPECT_EQ(answers_of(std::string(254, 'c') + "\r\n", 1)[0], std::string(254, 'c'));
  EXPECT_EQ(answers_of(std::string(255, 'd') + "\r\n", 1)[0], std::string(255, 'd'));
}

TEST(Console, ReadAnswerLeavesTheBufferAloneAtTheEndOfInput) {
  FILE* in = stream_with("");
  char buffer[ANSWER_CAPACITY] = "previous";
  EXPECT_FALSE(read_answer(in, buffer));
  EXPECT_STREQ(buffer, "previous");
  std::fclose(in);
}
