// The built vant program itself, run in a fresh folder through its two early ends.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dialogue.h"
#include "support.h"

namespace {
std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

struct ProgramRun {
  int status;
  std::string console;
};

// Runs the program in folder with input as its standard input.
ProgramRun run_program(const std::string& folder, const std::string& input) {
  std::ofstream(folder + "/input", std::ios::binary) << input;
  const std::string command = "cd '" + folder + "' && '" VANT_BINARY "' <input >console 2>errors";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(read_file(folder + "/errors"), "");  // nothing ever goes to standard error
  return ProgramRun{WEXITSTATUS(status), read_file(folder + "/console")};
}

std::string banner() {
  FILE* out = stream_with("");
  print_banner(out);
  std::string text = contents_of(out);
  std::fclose(out);
  return text;
}
}  // namespace

TEST(Program, ALimitThatAdmitsNothingMeasurableEndsWithTheDataTypeMessage) {
  const std::string folder = fresh_folder();
  std::ofstream(folder + "/VANT.results") << "an earlier run\r\n";
  const ProgramRun run = run_program(folder, "1\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, banner() +
                             "\nMemory limit(KB)? (Return for none)  "
                             "Apparent number of bits of accuracy: 53\n"
                             "Maximum associative whole number:    9007199254740991\n"
                             "Maximum number of bits of index:     30\n"
                             "Maximum representable index:         1073741824\n"
                             "\n"
                             "Index-limited data accuracy:         53 bits\n"
                             "Maximum usable whole number:         9007199254740991\n"
                             "Grid: 67108864 wide by 134217728 high.\n"
                             "\nData type for " VANT_BINARY " is too small\n");
  EXPECT_TRUE(std::filesystem::exists(folder + "/VANT.results"));
  EXPECT_EQ(read_file(folder + "/VANT.results"), "");  // emptied at start
}

TEST(Program, AnUnopenableResultsFileEndsWithStatusOne) {
  const std::string folder = fresh_folder();
  std::filesystem::create_directory(folder + "/VANT.results");
  const ProgramRun run = run_program(folder, "64\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console, banner() + "Could not open data file VANT.results\n");
}
