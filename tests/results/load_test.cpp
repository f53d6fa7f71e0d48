// Reading a results file from its path: regular files read whole, everything else refused at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "results_load.h"
#include "support.h"

namespace {
// Long enough for any refusal on a loaded machine; a load that blocks is killed by it instead
// of holding the test until ctest's own limit.
constexpr unsigned BLOCKED_SECONDS = 20;

struct Loaded {
  bool ok;
  std::string bytes;
  std::string message;
  std::unique_ptr<ResultsData> data = std::make_unique<ResultsData>();
};

Loaded load(const std::string& path) {
  Loaded loaded;
  alarm(BLOCKED_SECONDS);
  loaded.ok = load_results_file(path.c_str(), &loaded.bytes, loaded.data.get(), &loaded.message);
  alarm(0);
  return loaded;
}
}  // namespace

TEST(LoadResultsFile, ReadsARegularFileWholeAndParsesIt) {
  const std::string path = fresh_folder() + "/VANT.results";
  const std::string bytes =
      "0.0002000000    8000000         1600        200      16800\r\n"
      "0.0001000000   10000000         1000        100       8400\r\n";
  write_file(path, bytes);
  const Loaded loaded = load(path);
  ASSERT_TRUE(loaded.ok) << loaded.message;
  EXPECT_EQ(loaded.bytes, bytes);
  ASSERT_EQ(loaded.data->points.size(), 2u);
  EXPECT_EQ(loaded.data->points[1].memory, 8400);
}

TEST(LoadResultsFile, TakesEveryFixtureOfOneCopyOfCopiesAndOfAClusterWithOrWithoutTrailer) {
  size_t fixtures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(RESULTS_FIXTURES_DIR)) {
    if (entry.path().extension() != ".results") continue;
    const Loaded loaded = load(entry.path().string());
    EXPECT_TRUE(loaded.ok) << loaded.message;
    ++fixtures;
  }
  EXPECT_GE(fixtures, 5u);  // the folder was found and read
}

TEST(LoadResultsFile, RefusesInOneLineWhatIsNoReadableRegularResultsFile) {
  const std::string folder = fresh_folder();
  const std::string fifo = folder + "/fifo.results";  // no writer: an open that waits never ends
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = folder + "/large.results";  // sparse: refused by its size alone
  write_file(large, "");
  std::filesystem::resize_file(large, LARGEST_RESULTS_FILE + 1);
  const std::string malformed = folder + "/malformed.results";
  write_file(malformed, "0.1 20 2 4 336\n0.1 2 x 3 4\n");

  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {folder + "/missing.results",
       "cannot open " + folder + "/missing.results: No such file or directory"},
      {folder, "cannot read " + folder + ": not a regular file"},
      {fifo, "cannot read " + fifo + ": not a regular file"},
      {"/dev/zero", "cannot read /dev/zero: not a regular file"},  // would never end
      {large, "cannot read " + large + ": larger than 1048576 bytes, too large for a results file"},
      {malformed, malformed + ":2: field 3 (quality) is not a number: \"x\""},
      {folder + "/a\nb\x1b[2J\xc3\xa9",
       "cannot open " + folder + "/a\\x0ab\\x1b[2J\\xc3\\xa9: No such file or directory"},
  };
  for (const Case& c : cases) {
    const Loaded loaded = load(c.path);
    EXPECT_FALSE(loaded.ok) << c.path;
    EXPECT_EQ(loaded.message, c.message);
  }
}
