// The shell of vant and vant-mpi: what it answers itself, what each process prints, and what it
// hands the run.
#include "program_shell.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "copies_run.h"
#include "options.h"
#include "support.h"

namespace {
// A program's run and its other processes, as the shell sees them.
struct FakeProgram {
  uint32_t others = 0;          // what the other processes contribute to any_process
  std::vector<uint32_t> asked;  // what any_process was asked, in order
  int32_t runs = 0;
  int32_t copies = -1;
  std::string program_name;
};

uint32_t fake_any_process(void* context, uint32_t bits) {
  auto* program = static_cast<FakeProgram*>(context);
  program->asked.push_back(bits);
  return bits | program->others;
}

// What another process given only action contributes.
constexpr uint32_t given(ProgramAction action) {
  return uint32_t{1} << action;
}

constexpr int RUN_STATUS = 7;

int fake_run(void* context, const ProgramOptions* options, const char* program_name) {
  auto* program = static_cast<FakeProgram*>(context);
  ++program->runs;
  program->copies = options->copies;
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
                   bool speaks = true, uint32_t others = 0) {
  ShellRun run{};
  run.program.others = others;
  const ProgramShell shell{name,     "usage: up to %d copies\n",
                           speaks,   many ? fake_any_process : nullptr,
                           fake_run, &run.program,
                           nullptr};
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
      // Every process is asked once what any was given, whatever the words.
      EXPECT_EQ(run.program.asked.size(), many ? 1u : 0u);
    }
  }
}

// What any process was given other than a run, every process answers, the one that speaks for
// all: no process runs while another has ended.
TEST(ProgramShell, WhatAnyProcessWasGivenEveryProcessAnswers) {
  const std::string usage = "usage: up to 4096 copies\n";
  const std::string refused = "vant-mpi: another rank was given a bad argument\n";
  struct AgreementCase {
    std::vector<const char*> words;  // this process's, after the program's name
    ProgramAction other;             // what another process was given
    int status;
    std::string out;
    std::string err;
  };
  const AgreementCase cases[] = {
      {{"--copies", "2"}, ACTION_BAD_COPIES, 2, "", refused},
      {{"--help"}, ACTION_BAD_ARGUMENT, 2, "", refused},
      {{"--copies", "0"},
       ACTION_HELP,
       2,
       "",
       "vant-mpi: bad --copies value '0': a whole number from 1 to 4096, or 'all'; see "
       "'vant-mpi --help'\n"},
      {{}, ACTION_VERSION, 0, "vant-mpi 1.0.0\n", ""},
      {{"--copies", "2"}, ACTION_HELP, 0, usage, ""},
      {{"-V"}, ACTION_HELP, 0, usage, ""},  // help wins, as on one command line
      {{"--help"}, ACTION_VERSION, 0, usage, ""},
  };
  for (const AgreementCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.words.empty() ? "(none)" : c.words.back()) << ", other " << c.other);
    const ShellRun run = shell_run("vant-mpi", c.words, true, true, given(c.other));
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.program.runs, 0);
  }
}

// --check is answered by the program's own check, which prints and gives the status; a program
// without one (vant-mpi) refuses it as any unknown option, before anything runs.
TEST(ProgramShell, TheCheckIsAnsweredOnlyWhereTheProgramHasOne) {
  FakeProgram program;
  const auto checked = [](FILE* out) {
    std::fputs("checked\n", out);
    return 1;
  };
  for (const bool has_check : {true, false}) {
    SCOPED_TRACE(has_check ? "with a check" : "without");
    const ProgramShell shell{
        "vant", "usage\n", true, nullptr, fake_run, &program, has_check ? +checked : nullptr};
    const char* words[] = {"./prog", "--copies", "2", "--check"};
    std::string out;
    int status = -1;
    const std::string err = printed_by([&](FILE* e) {
      out = printed_by(
          [&](FILE* o) { status = run_program(4, const_cast<char**>(words), &shell, o, e); });
    });
    EXPECT_EQ(status, has_check ? 1 : 2);
    EXPECT_EQ(out, has_check ? "checked\n" : "");
    EXPECT_EQ(err, has_check ? "" : "vant: unknown option '--check'; see 'vant --help'\n");
    EXPECT_EQ(program.runs, 0);
  }
}

// A process that does not speak ends as the others do, silently.
TEST(ProgramShell, AProcessThatDoesNotSpeakPrintsNothing) {
  const std::pair<std::vector<const char*>, int> silent[] = {
      {{"--bogus"}, 2}, {{"--copies", "0"}, 2}, {{"--help"}, 0}, {{"-V"}, 0}};
  for (const auto& [words, status] : silent) {
    SCOPED_TRACE(words.back());
    const ShellRun run = shell_run("vant-mpi", words, true, false);
    EXPECT_EQ(run.status, status);
    EXPECT_EQ(run.out + run.err, "");  // a process that does not speak prints nothing
    EXPECT_EQ(run.program.runs, 0);
  }
  ShellRun run = shell_run("vant-mpi", {}, true, false, given(ACTION_VERSION));
  EXPECT_EQ(run.status, 0);  // another was asked for the version
  EXPECT_EQ(run.out + run.err, "");
  EXPECT_EQ(run.program.runs, 0);
  run = shell_run("vant-mpi", {}, true, false, given(ACTION_RUN));
  EXPECT_EQ(run.status, RUN_STATUS);  // every process runs, speaking or not
  EXPECT_EQ(run.program.runs, 1);
}
