// The built vant program itself, run in a fresh folder through its two early ends.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support.h"

namespace {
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
  EXPECT_EQ(file_contents(folder + "/errors"), "");  // nothing ever goes to standard error
  return ProgramRun{WEXITSTATUS(status), file_contents(folder + "/console")};
}

}  // namespace

TEST(Program, ALimitThatAdmitsNothingMeasurableEndsWithTheDataTypeMessage) {
  const std::string folder = fresh_folder();
  std::ofstream(folder + "/VANT.results") << "an earlier run\r\n";
  const ProgramRun run = run_program(folder, "1\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, banner_text() + "\nMemory limit(KB)? (Return for none)  " + PROBE_REPORT +
                             "\nData type for " VANT_BINARY " is too small\n");
  EXPECT_TRUE(std::filesystem::exists(folder + "/VANT.results"));
  EXPECT_EQ(file_contents(folder + "/VANT.results"), "");  // emptied at start
}

TEST(Program, AnUnopenableResultsFileEndsWithStatusOne) {
  const std::string folder = fresh_folder();
  std::filesystem::create_directory(folder + "/VANT.results");
  const ProgramRun run = run_program(folder, "64\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console, banner_text() + "Could not open data file VANT.results\n");
}
