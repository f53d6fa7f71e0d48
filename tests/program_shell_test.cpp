// The shell of vant and vant-mpi: what it answers itself, what each process prints, and what it
// hands the run.
#include "program_shell.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "copies_run.h"
#include "support.h"

namespace {
// A program's run and its other processes, as the shell sees them.
struct FakeProgram {
  bool others_refuse = false;  // another process was given a bad argument
  std::vector<bool> asked;     // what any_process was asked, in order
  int32_t runs = 0;
  int32_t copies = -1;
  std::string program_name;
};

bool fake_any_process(void* context, bool value) {
  auto* program = static_cast<FakeProgram*>(context);
  program->asked.push_back(value);
  return value || program->others_refuse;
}

constexpr int RUN_STATUS = 7;

int fake_run(void* context, int32_t copies, const char* program_name) {
  auto* program = static_cast<FakeProgram*>(context);
  ++program->runs;
  program->copies = copies;
  program->program_name = program_name;
  return RUN_STATUS;
}

struct ShellCase {
  const char* name;
  std::vector<const char*> words;  // after the program's name
  int status;
  std::string out;
  std::string err;
  int32_t copies = -1;  // handed to the run, -1: none was made
};

// Runs the shell of a program called name with words; many: it has other processes.
struct ShellRun {
  int status;
  std::string out;
  std::string err;
  FakeProgram program;
};

ShellRun shell_run(const char* name, std::vector<const char*> words, bool many = false,
                   bool speaks = true, bool others_refuse = false) {
  ShellRun run{};
  run.program.others_refuse = others_refuse;
  const ProgramShell shell{name,     "usage: up to %d copies\n",
                           speaks,   many ? fake_any_process : nullptr,
                           fake_run, &run.program};
  words.insert(words.begin(), "./prog");
  run.err = printed_by([&](FILE* err) {
    run.out = printed_by([&](FILE* out) {
      run.status = run_program(static_cast<int>(words.size()), const_cast<char**>(words.data()),
                               &shell, out, err);
    });
  });
  return run;
}
}  // namespace

TEST(ProgramShell, AnswersTheCommandLineAsEachProgram) {
  const std::string rule = ": a whole number from 1 to 4096, or 'all'; see 'vant-mpi --help'\n";
  const ShellCase cases[] = {
      {"vant", {}, RUN_STATUS, "", "", 1},
      {"vant", {"--copies=3"}, RUN_STATUS, "", "", 3},
      {"vant-mpi", {"--copies=3"}, RUN_STATUS, "", "", 3},
      {"vant-mpi", {"--copies", "4096"}, RUN_STATUS, "", "", 4096},
      {"vant-mpi", {"--copies", "all"}, RUN_STATUS, "", "", COPIES_ALL},
      {"vant", {"--version"}, 0, "vant 1.0.0\n", ""},
      {"vant-mpi", {"--version"}, 0, "vant-mpi 1.0.0\n", ""},
      {"vant-mpi", {"-V", "--help"}, 0, "usage: up to 4096 copies\n", ""},
      {"vant-mpi", {"--copies", "2", "-h"}, 0, "usage: up to 4096 copies\n", ""},
      {"vant-mpi", {"--copies"}, 2, "", "vant-mpi: --copies needs a value" + rule},
      {"vant-mpi", {"--copies", "0"}, 2, "", "vant-mpi: bad --copies value '0'" + rule},
      {"vant-mpi", {"--copies", "-1"}, 2, "", "vant-mpi: bad --copies value '-1'" + rule},
      {"vant-mpi", {"--copies", "2x"}, 2, "", "vant-mpi: bad --copies value '2x'" + rule},
      {"vant-mpi", {"--copies", "4097"}, 2, "", "vant-mpi: bad --copies value '4097'" + rule},
      {"vant-mpi",
       {"--copies", "99999999999999999999"},
       2,
       "",
       "vant-mpi: bad --copies value '99999999999999999999'" + rule},
      {"vant-mpi", {"--copies", ""}, 2, "", "vant-mpi: bad --copies value ''" + rule},
      {"vant-mpi",
       {"-h", "x\x1b"},
       2,
       "",
       "vant-mpi: unexpected argument 'x\\x1b'; see 'vant-mpi --help'\n"},
  };
  for (const ShellCase& c : cases) {
    for (const bool many : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << " " << (c.words.empty() ? "" : c.words.back())
                                      << (many ? ", many processes" : ""));
      const ShellRun run = shell_run(c.name, c.words, many);
      EXPECT_EQ(run.status, c.status);
      EXPECT_EQ(run.out, c.out);
      EXPECT_EQ(run.err, c.err);
      EXPECT_EQ(run.program.runs, c.copies >= 0 ? 1 : 0);
      if (c.copies >= 0) {
        EXPECT_EQ(run.program.copies, c.copies);
        EXPECT_EQ(run.program.program_name, "./prog");
      }
      // Every process is asked once whether any was refused, whatever the words.
      EXPECT_EQ(run.program.asked, many ? std::vector<bool>{c.status == 2} : std::vector<bool>{});
    }
  }
}

// A usage error anywhere ends every process; only the one that speaks says so, in one line.
TEST(ProgramShell, AUsageErrorOnAnyProcessEndsThemAll) {
  ShellRun run = shell_run("vant-mpi", {"--copies", "2"}, true, true, true);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "vant-mpi: another rank was given a bad argument\n");
  EXPECT_EQ(run.program.runs, 0);
  const std::pair<std::vector<const char*>, int> silent[] = {
      {{"--bogus"}, 2}, {{"--copies", "0"}, 2}, {{"--help"}, 0}, {{"-V"}, 0}};
  for (const auto& [words, status] : silent) {
    SCOPED_TRACE(words.back());
    run = shell_run("vant-mpi", words, true, false);
    EXPECT_EQ(run.status, status);
    EXPECT_EQ(run.out + run.err, "");  // a process that does not speak prints nothing
    EXPECT_EQ(run.program.runs, 0);
  }
  run = shell_run("vant-mpi", {}, true, false);
  EXPECT_EQ(run.status, RUN_STATUS);  // every process runs, speaking or not
  EXPECT_EQ(run.program.runs, 1);
}
