// The console's line reading: whole lines, CR LF ends, long lines cut and the end of input; the
// standard streams kept open.
#include "console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "standard_streams.h"
#include "support.h"
#include "terminal_text.h"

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

namespace {
/*
** In a child process: puts a file of its own on descriptors 0 to 2, closes those in closed and
** calls open_standard_streams. Returns the child's verdict: 0 when it succeeded, each closed
** descriptor is now /dev/null and each other one still the file; else the first descriptor that
** is wrong, plus 1.
*/
int standard_streams_after_closing(const std::vector<int>& closed) {
  const pid_t child = fork();
  if (child == 0) {
    FILE* own = std::tmpfile();
    for (int descriptor = 0; descriptor <= 2; ++descriptor) dup2(fileno(own), descriptor);
    for (int descriptor : closed) close(descriptor);
    if (!open_standard_streams()) _exit(9);
    struct stat file {};
    struct stat null {};
    fstat(fileno(own), &file);
    stat("/dev/null", &null);
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
      struct stat now {};
      const bool was_closed = std::find(closed.begin(), closed.end(), descriptor) != closed.end();
      const struct stat& expected = was_closed ? null : file;
      if (fstat(descriptor, &now) != 0 || now.st_ino != expected.st_ino ||
          now.st_dev != expected.st_dev)
        _exit(descriptor + 1);
    }
    _exit(0);
  }
  int status = -1;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(Console, ClosedStandardStreamsAreOpenedOnDevNull) {
  const std::vector<std::vector<int>> cases = {{}, {0}, {1}, {2}, {0, 2}, {1, 2}, {0, 1, 2}};
  for (const std::vector<int>& closed : cases) {
    EXPECT_EQ(standard_streams_after_closing(closed), 0)
        << "closed: " << ::testing::PrintToString(closed);
  }
}

TEST(TerminalText, ControlAndHighBytesAreShownAsEscapesAndLongTextIsCut) {
  struct Case {
    std::string text;
    size_t limit;
    std::string shown;
  };
  const Case cases[] = {
      {"plain text, with: punctuation ~", 100, "plain text, with: punctuation ~"},
      {"\x1b[31mred\x07", 100, "\\x1b[31mred\\x07"},
      {"tab\tline\r\nend\x7f", 100, "tab\\x09line\\x0d\\x0aend\\x7f"},
      {"caf\xc3\xa9 \xff", 100, "caf\\xc3\\xa9 \\xff"},
      {std::string("nul\0byte", 8), 100, "nul\\x00byte"},
      {"abcdef", 3, "abc..."},
      {"abc", 3, "abc"},
      {"\x9b"
       "2J\x80",
       100, "\\x9b2J\\x80"},
      {"a\x1b"
       "bc",
       2, "a\\x1b..."},  // the limit counts bytes given, not bytes shown
      {"", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(terminal_text(c.text, c.limit), c.shown) << c.shown;
}
