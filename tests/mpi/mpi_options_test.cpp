// vant-mpi's command line: the copies per rank and the one line for each bad argument.
#include "mpi_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.h"

namespace {
// Keeps the words and argv in static storage, because the returned options may point into them
// after the call. The next call replaces both, so a result has to be used up before parsing again.
MpiOptions parsed(std::vector<std::string> words) {
  static std::vector<std::string> kept;
  kept = std::move(words);
  kept.insert(kept.begin(), "vant-mpi");
  static std::vector<char*> argv;
  argv.clear();
  // Pointers are taken only once the program's name is in place, since the insertion moves the
  // strings.
  for (std::string& word : kept) argv.push_back(word.data());
  return parse_mpi_options(static_cast<int>(argv.size()), argv.data());
}

// Captures what the program would print for these options; their words must still be the ones last
// parsed.
std::string bad_line(const MpiOptions& options) {
  return printed_by([&options](FILE* err) { print_mpi_bad_argument(err, options); });
}
}  // namespace

TEST(MpiOptions, CopiesPerRank) {
  EXPECT_EQ(parsed({}).copies, 1);
  EXPECT_EQ(parsed({"--copies", "3"}).copies, 3);
  EXPECT_EQ(parsed({"--copies", "4096"}).copies, 4096);
  EXPECT_EQ(parsed({"--copies", "all"}).copies, COPIES_ALL);
  EXPECT_EQ(parsed({"--copies", "2", "-h"}).action, ACTION_HELP);
  // Help wins even when the version was asked for first.
  EXPECT_EQ(parsed({"-V", "--help"}).action, ACTION_HELP);
  EXPECT_EQ(parsed({"--version"}).action, ACTION_VERSION);
}

TEST(MpiOptions, EachBadArgumentGetsOneLine) {
  struct BadCase {
    std::vector<std::string> words;
    const char* line;
  };
  // A missing value and an empty one get different lines. A value must be a number as a whole, so
  // 2x is refused, and 4097 is one past the upper end. The value of twenty nines exceeds 64 bits
  // and must be refused, not wrapped into the range. In the last case an earlier -h does not hide
  // the unknown word, whose escape byte is shown as text.
  const BadCase cases[] = {
      {{"--copies"}, "vant-mpi: --copies needs a value; see 'vant-mpi --help'\n"},
      {{"--copies", "0"},
       "vant-mpi: --copies takes a whole number from 1 to 4096 or 'all', not '0'; see 'vant-mpi "
       "--help'\n"},
      {{"--copies", "-1"},
       "vant-mpi: --copies takes a whole number from 1 to 4096 or 'all', not '-1'; see 'vant-mpi "
       "--help'\n"},
      {{"--copies", "2x"},
       "vant-mpi: --copies takes a whole number from 1 to 4096 or 'all', not '2x'; see 'vant-mpi "
       "--help'\n"},
      {{"--copies", "4097"},
       "vant-mpi: --copies takes a whole number from 1 to 4096 or 'all', not '4097'; see 'vant-mpi "
       "--help'\n"},
      {{"--copies", "99999999999999999999"},
       "vant-mpi: --copies takes a whole number from 1 to 4096 or 'all', not "
       "'99999999999999999999'; see "
       "'vant-mpi --help'\n"},
      {{"--copies", ""},
       "vant-mpi: --copies takes a whole number from 1 to 4096 or 'all', not ''; see 'vant-mpi "
       "--help'\n"},
      {{"-h", "x\x1b"}, "vant-mpi: unknown argument 'x\\x1b'; see 'vant-mpi --help'\n"},
  };
  // The expected line serves as the label of a failed case.
  for (const BadCase& c : cases) {
    const MpiOptions options = parsed(c.words);
    EXPECT_EQ(options.action, ACTION_BAD_ARGUMENT) << c.line;
    EXPECT_EQ(bad_line(options), c.line);
  }
}
