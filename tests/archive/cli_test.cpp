// vant-archive's command line as a user types it: import, backup, help and usage errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "archive_options.h"
#include "archive_test_support.h"
#include "program_run.h"
#include "results_edits.h"

namespace {
// Runs the real program, so these tests see what a user would. Arguments may name files relative
// to folder, as "a.results" does below, because the program starts there. What it prints comes
// back split into console and errors, with its exit status beside them.
RunOutcome archive_run(const std::string& folder, const std::vector<std::string>& arguments) {
  RunSetup setup{"", 0, arguments, archive_binary(), true};
  return run_program(folder, setup);
}

// Replaces whatever path held, which the token test relies on when it rewrites one file per case.
// The temporary stream is destroyed at the end of the statement, so the bytes are flushed and the
// file closed before a program is started to read it. Binary mode keeps "\r\n" as given.
void write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
}  // namespace

// Each file gets its line: a new run with its token, a run stored before, or the reason.
TEST(ArchiveCli, ImportsFilesAndBacksUpTheArchive) {
  const std::string folder = scratch_folder();
  write(folder + "/a.results", archive_fixture("one_copy.results"));
  write(folder + "/forged.results", kernel_forgery(plot_fixture("machine.results")));
  ASSERT_EQ(mkfifo((folder + "/pipe").c_str(), 0600), 0);           // no writer: never waited on
  ASSERT_TRUE(ArchiveServer(folder + "/runs.sqlite").listening());  // serve makes the archive
  const RunOutcome imported =
      archive_run(folder, {"import", "--db", "runs.sqlite", "a.results", "forged.results",
                           "a.results", "missing.results", "pipe"});
  EXPECT_EQ(imported.exit_status, 1);
  const std::string token = imported.console.substr(33, 64);  // after "...withdraw token "
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(imported.console,
            "a.results: run 1, withdraw token " + token + "\na.results: run 1, stored before\n");
  EXPECT_EQ(imported.errors,
            "forged.results: line 10: quality 173688 at count 173913 is not what the benchmark's "
            "kernel computes\n"
            "missing.results: cannot read: No such file or directory\n"
            "pipe: cannot read: not a regular file\n");

  const RunOutcome backup = archive_run(folder, {"backup", "--db", "runs.sqlite", "copy.sqlite"});
  EXPECT_EQ(backup.exit_status, 0) << backup.errors;
  const RunOutcome again = archive_run(folder, {"import", "--db", "copy.sqlite", "a.results"});
  EXPECT_EQ(again.exit_status, 0);
  EXPECT_EQ(again.console, "a.results: run 1, stored before\n");
  const RunOutcome refused = archive_run(folder, {"backup", "--db", "runs.sqlite", "copy.sqlite"});
  EXPECT_EQ(refused.exit_status, 1);  // never over an existing file, and says so
  EXPECT_EQ(refused.errors,
            "vant-archive: backup: copy.sqlite exists already, and a backup never overwrites a "
            "file: name a new one, or move that one away first\n");
}

// A mistyped database is refused, never made empty and copied or filled.
TEST(ArchiveCli, RefusesADatabaseThatDoesNotExist) {
  const std::string folder = scratch_folder();
  // The results file is a good one, so the missing database is the only thing left for import to
  // refuse.
  write(folder + "/a.results", archive_fixture("one_copy.results"));
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"backup", "--db", "typo.sqlite", "copy.sqlite"},
        std::vector<std::string>{"import", "--db", "typo.sqlite", "a.results"}}) {
    const RunOutcome refused = archive_run(folder, arguments);
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.errors,
              "vant-archive: no database at typo.sqlite (a new archive is made by serve)\n");
    EXPECT_EQ(refused.console, "");
  }
  // Checked after both commands, since a message alone would not show that opening the mistyped
  // name had left an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(folder + "/typo.sqlite"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/copy.sqlite"));
}

// A second server on the port of a running one, on another database, exits with the reason
// rather than sharing the port's connections with it.
TEST(ArchiveCli, RefusesAPortAnotherServerHolds) {
  const std::string folder = scratch_folder();
  ArchiveServer first(folder + "/first.sqlite");
  ASSERT_TRUE(first.listening()) << first.log();
  const std::string address = "127.0.0.1:" + std::to_string(first.port());
  const RunOutcome second =
      archive_run(folder, {"serve", "--db", "second.sqlite", "--listen", address});
  EXPECT_TRUE(second.finished);
  EXPECT_EQ(second.exit_status, 1);
  EXPECT_EQ(second.errors,
            "vant-archive: cannot listen on " + address + ": " + std::strerror(EADDRINUSE) + "\n");
}

// A PostgreSQL password on the command line, where ps shows it to every user, is refused by
// every command before anything connects, and never echoed.
TEST(ArchiveCli, RefusesAPasswordInTheDatabaseUri) {
  const std::string folder = scratch_folder();
  for (const char* uri :
       {"postgresql://vant:s3cret@localhost/vant", "postgres://vant:s3cret@/vant?host=/nowhere",
        "postgresql:///vant?host=/nowhere&password=s3cret"}) {
    for (const char* command : {"serve", "import", "backup"}) {
      std::vector<std::string> arguments = {command, "--db", uri};
      if (std::string(command) != "serve") arguments.push_back("x");
      const RunOutcome refused = archive_run(folder, arguments);
      EXPECT_EQ(refused.exit_status, 1) << uri << " " << command;
      EXPECT_EQ(refused.errors,
                "vant-archive: --db holds a password, which every user of this machine sees in "
                "ps: give it in PGPASSWORD or a password file (PGPASSFILE, ~/.pgpass) instead\n")
          << uri << " " << command;
    }
  }
}

TEST(ArchiveCli, RefusesBadUsageInOneLine) {
  const std::string folder = scratch_folder();
  // In the long case "\x9b" and "2J" are separate literals because a hex escape would otherwise
  // swallow the 2. The cut counts bytes before escaping: 1 for \x9b, 2 for "2J" and 61 of the r's
  // make 64, then "..." follows.
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{}, "no command given"},
      {{"serve", "--listen", "127.0.0.1"}, "bad value for --listen"},
      {{"serve", "--listen", "127.0.0.1:70000"}, "bad value for --listen"},
      {{"serve", "--admin-token", "secret"}, "unknown option '--admin-token' for serve"},
      {{"serve", "--max-upload", "12abc"}, "bad value for --max-upload"},
      {{"serve", "extra"}, "unexpected argument 'extra'"},
      {{"serve", "--per-client", "0"}, "bad value for --per-client"},
      {{"serve", "--sqlite-sync", "off"}, "bad value for --sqlite-sync"},
      {{"backup", "--sqlite-sync", "full", "a"}, "unknown option '--sqlite-sync' for backup"},
      {{"import"}, "import needs at least one file"},
      {{"import", "--listen", "1:2", "a"}, "unknown option '--listen' for import"},
      {{"backup", "a", "b"}, "backup needs exactly one destination"},
      {{"restore"}, "unknown command 'restore'"},
      // What it echoes is escaped and cut past 64 bytes, so it cannot drive the terminal.
      {{"\x9b"
        "2J" +
        std::string(100000, 'r')},
       "unknown command '\\x9b2J" + std::string(61, 'r') + "...'"},
      {{"serve", "--\x1b\xff", "1"}, "unknown option '--\\x1b\\xff' for serve"},
      {{"import", "--db"}, "--db needs a value"},
  };
  for (const auto& c : cases) {
    const RunOutcome run = archive_run(folder, c.arguments);
    // Status 2 marks a command line that could not be understood; work that was understood but
    // failed ends with 1 in the other tests.
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.errors, "vant-archive: " + c.error + " (see vant-archive --help)\n");
    EXPECT_EQ(run.console, "");
  }
  EXPECT_EQ(archive_run(folder, {"--version"}).console, "vant-archive 1.0.0\n");
}

// Every command answers --help with its own usage, whatever else its line holds; alone, --help
// gives every command's.
TEST(ArchiveCli, EveryCommandAnswersHelp) {
  const std::string folder = scratch_folder();
  const std::string notes =
      "TARGET is a SQLite file (default vant-archive.sqlite) or a postgresql:// URI.\n"
      "Tokens come from the files named or from VANT_ARCHIVE_ADMIN_TOKEN and\n"
      "VANT_UPLOAD_TOKEN (VANT_ARCHIVE_UPLOAD_TOKEN, its old name, is still read),\n"
      "never from the command line.\n";
  const std::string serve =
      "usage: vant-archive serve [--listen HOST:PORT] [--db TARGET] [--public-url URL]\n"
      "                          [--admin-token-file FILE] [--upload-token-file FILE]\n"
      "                          [--require-upload-token] [--max-upload BYTES] [--threads N]\n"
      "                          [--queue N] [--per-client N] [--request-seconds S]\n"
      "                          [--head-seconds S] [--uploads-per-hour N]\n"
      "                          [--verify-threads N] [--verify-memory MIB] [--verify-queue N]\n"
      "                          [--sqlite-sync normal|full]\n";
  const std::string import =
      "usage: vant-archive import [--db TARGET] [--sqlite-sync normal|full] FILE...\n";
  const std::string backup = "usage: vant-archive backup [--db TARGET] DESTINATION\n";
  const std::string all = serve +
                          "       vant-archive import [--db TARGET] [--sqlite-sync "
                          "normal|full] FILE...\n       vant-archive backup [--db TARGET] "
                          "DESTINATION\n       vant-archive [COMMAND] -h | --help\n"
                          "       vant-archive -V | --version\n";
  const struct {
    std::vector<std::string> arguments;
    std::string usage;
  } cases[] = {
      {{"--help"}, all + notes},
      {{"-h"}, all + notes},
      {{"serve", "--help"}, serve + notes},
      {{"serve", "--listen", "bad", "-h"}, serve + notes},
      {{"import", "--help"}, import + notes},
      {{"import", "a.results", "--help", "--bogus"}, import + notes},
      {{"backup", "--help"}, backup + notes},
      {{"backup", "-h"}, backup + notes},
  };
  for (const auto& c : cases) {
    const RunOutcome run = archive_run(folder, c.arguments);
    EXPECT_EQ(run.exit_status, 0) << c.arguments.back();
    EXPECT_EQ(run.console, c.usage);
    EXPECT_EQ(run.errors, "");
  }
}

// A SQLite archive syncs every commit unless told to sync at checkpoints only, serving or
// importing alike.
TEST(ArchiveCli, SyncsEveryCommitUnlessToldNormal) {
  // The third case gives the option twice, and the last value wins. The last two cases give the
  // value as a word of its own and after an equals sign.
  const struct {
    std::vector<std::string> arguments;
    CommitSync sync;
  } cases[] = {
      {{"serve"}, COMMIT_SYNC_FULL},
      {{"serve", "--sqlite-sync", "normal"}, COMMIT_SYNC_NORMAL},
      {{"serve", "--sqlite-sync", "normal", "--sqlite-sync", "full"}, COMMIT_SYNC_FULL},
      {{"import", "a.results"}, COMMIT_SYNC_FULL},
      {{"import", "--sqlite-sync", "normal", "a.results"}, COMMIT_SYNC_NORMAL},
      {{"import", "--sqlite-sync=normal", "a.results"}, COMMIT_SYNC_NORMAL},
  };
  for (const auto& c : cases) {
    // The parser is called in this process so that the parsed field can be read directly. All
    // words are in place before their addresses are taken, because growing the vector could move
    // the strings and leave argv dangling.
    std::vector<std::string> words = {"vant-archive"};
    words.insert(words.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    ArchiveOptions options;
    std::string error;
    ASSERT_TRUE(parse_archive_options(static_cast<int>(argv.size()), argv.data(), &options, &error))
        << error;
    // The command and the number of words together tell the cases apart: serve has 2, 4 and 6,
    // import 3, 5 and 4.
    EXPECT_EQ(options.sqlite_sync, c.sync) << words[1] << " " << words.size();
  }
}

// A token file holds one line of visible ASCII, read as every program reads a secret; a FIFO
// is refused at once, never waited on.
TEST(ArchiveCli, RefusesATokenFileThatHoldsNoOneToken) {
  const std::string folder = scratch_folder();
  const std::string token = folder + "/token";
  // The first case is blank once its space and line ending are set aside, so it counts as no
  // secret. The others do hold text, but a second line or an inner space makes it unacceptable.
  const struct {
    std::string bytes, says;
  } cases[] = {
      {" \r\n", token + " holds no secret on its first line"},
      {"s3cret\nsecond-line\n", token + " must hold one line of visible ASCII characters"},
      {"two words\n", token + " must hold one line of visible ASCII characters"},
  };
  for (const auto& c : cases) {
    write(token, c.bytes);
    const RunOutcome run =
        archive_run(folder, {"serve", "--db", "x.sqlite", "--admin-token-file", token});
    // The command line is well formed here, so a bad token file ends with 1, not 2.
    EXPECT_EQ(run.exit_status, 1) << c.bytes;
    EXPECT_EQ(run.errors, "vant-archive: " + c.says + "\n");
  }
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here, so
  // a program that simply opened it would hang this test.
  ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
  const RunOutcome fifo =
      archive_run(folder, {"serve", "--db", "x.sqlite", "--upload-token-file", folder + "/fifo"});
  EXPECT_EQ(fifo.exit_status, 1);
  EXPECT_EQ(fifo.errors, "vant-archive: cannot read a secret from " + folder + "/fifo\n");
}

// A server that cannot have its database, its token or its address says so and ends with 1.
TEST(ArchiveCli, ServeFailsInOneLine) {
  const std::string folder = scratch_folder();
  const RunOutcome no_token =
      archive_run(folder, {"serve", "--db", "x.sqlite", "--admin-token-file", folder + "/none"});
  EXPECT_EQ(no_token.exit_status, 1);
  EXPECT_EQ(no_token.errors, "vant-archive: cannot read a secret from " + folder + "/none\n");
  const RunOutcome no_upload_token =
      archive_run(folder, {"serve", "--db", "x.sqlite", "--require-upload-token"});
  EXPECT_EQ(no_upload_token.errors,
            "vant-archive: --require-upload-token needs --upload-token-file or "
            "VANT_UPLOAD_TOKEN\n");
  // Serve makes a missing database file, so a wrong name alone would not fail. The missing folders
  // do it, as SQLite creates the file but not the directories above it.
  const RunOutcome no_database =
      archive_run(folder, {"serve", "--db", folder + "/no/such/x.sqlite"});
  EXPECT_EQ(no_database.exit_status, 1);
  // Searching backwards from position 0 can match only at the start, so this checks a prefix and
  // leaves the rest of the library's wording open.
  EXPECT_EQ(
      no_database.errors.rfind("vant-archive: " + folder + "/no/such/x.sqlite: unable to open", 0),
      0u)
      << no_database.errors;
}
