// The built vant-submit against a real HTTP server that answers as an archive does: each
// answer of the archive's interface, tokens, files not sent, and archives out of reach.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "machine_reader.h"
#include "processor_group.h"
#include "program_run.h"
#include "served_program.h"
#include "support.h"

namespace {
const std::string FIXTURE = std::string(PLOT_DATA_DIR) + "/machine.results";
const std::string FIXTURE_PROCESSOR = "#Processor: AMD EPYC\r\n";

// The fixture with its "Processor" answer replaced by text.
std::string fixture_naming(const std::string& text) {
  std::string bytes = file_contents(FIXTURE);
  bytes.replace(bytes.find(FIXTURE_PROCESSOR), FIXTURE_PROCESSOR.size(),
                "#Processor: " + text + "\r\n");
  return bytes;
}

// This machine's processor model, as vant-submit reads and sends it (empty: none it can read).
const std::string& machine_model() {
  static const std::string model = read_machine("/").processor_model;
  return model;
}
const std::string TOKEN_NOTE = " (keep it private: it withdraws this run from the archive)\n";
// vant-submit's --timeout: a second gives up on the stand-in's slow answer (30 s); every other
// answer comes well within a minute, however loaded the machine.
constexpr const char* GIVE_UP_ON_SLOW = "1";
constexpr const char* WAIT_FOR_ANSWER = "60";

// A folder holding a copy of a real run's file as VANT.results, and a stand-in archive that
// records into it what it was sent.
class SubmitE2E : public testing::Test {
 protected:
  // The real run's file names this machine's processor, so that vant-submit, which sends this
  // machine's facts beside it, takes it for a run of this machine wherever the tests run.
  SubmitE2E()
      : file_bytes_(machine_model().empty() ? file_contents(FIXTURE)
                                            : fixture_naming(machine_model())),
        folder_(fresh_folder()),
        archive_(FAKE_ARCHIVE, {"--listen", "127.0.0.1", "--record", folder_}) {
    write_file(folder_ + "/VANT.results", file_bytes_);
  }

  // Runs vant-submit in the folder with args; VANT_UPLOAD_TOKEN is token, and no proxy is used.
  RunOutcome submit(const std::vector<std::string>& args, const std::string& token = "") {
    RunSetup setup;
    setup.program = VANT_SUBMIT_BINARY;
    setup.real_clock = true;
    setup.arguments = args;
    // With the default argument the variable is set but empty, which has to count as no token: the
    // first test expects that no Authorization header arrives.
    setup.environment = {{"VANT_UPLOAD_TOKEN", token}, {"no_proxy", "*"}};
    return run_program(folder_, setup);
  }

  std::string recorded(const char* name) { return file_contents(folder_ + "/" + name); }

  std::string file_bytes_;  // VANT.results
  // Must stay declared ahead of archive_, whose construction uses it.
  std::string folder_;
  ServedProgram archive_;
};

// text with the elapsed times in libcurl's reasons ("after 1001 milliseconds", which vary run to
// run) as N.
std::string without_timings(std::string text) {
  const std::string before = "after ";
  // Goes through each "after " in turn. The search resumes one character past the last match,
  // which stays valid when the text shrinks, because the replacement lies behind the match.
  for (size_t at = text.find(before); at != std::string::npos; at = text.find(before, at + 1)) {
    const size_t digits = at + before.size();
    const size_t end = text.find_first_not_of("0123456789", digits);
    // Replaces a run of digits that is not empty and has a space behind it: "after 1001
    // milliseconds" becomes "after N milliseconds", while "after Wed" has no digits and is left
    // alone.
    if (end != std::string::npos && end > digits && text[end] == ' ') {
      text.replace(digits, end - digits, "N");
    }
  }
  return text;
}

// What descriptor 1 of vant-submit, started in folder with args and with standard output closed
// (as `>&-`), is seen to be while it runs, polled every millisecond.
std::set<std::string> standard_output_while_running(const std::string& folder,
                                                    std::vector<std::string> args) {
  // The program's path serves both as argv[0] and as the file that execv starts.
  args.insert(args.begin(), VANT_SUBMIT_BINARY);
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which is this function's own copy and must not
  // change from here on. The list is finished before the fork, leaving the child little to do
  // before execv.
  for (std::string& word : args) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  // The child leaves through _exit on failure, so that it neither returns into the test nor runs
  // the test program's exit handlers.
  if (child == 0) {
    if (chdir(folder.c_str()) != 0 || setenv("no_proxy", "*", 1) != 0) _exit(127);
    // Closed just before execv, so the program starts with descriptor 1 free. A new descriptor
    // takes the lowest free number, so something the program opens could land there.
    close(STDOUT_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::set<std::string> seen;
  const std::string link = "/proc/" + std::to_string(child) + "/fd/1";
  int status = 0;
  // With WNOHANG the call gives 0 while the child still runs. The call that ends the loop also
  // collects the child, so no zombie stays behind.
  while (waitpid(child, &status, WNOHANG) == 0) {
    char target[PATH_MAX];
    const ssize_t length = readlink(link.c_str(), target, sizeof target);
    // readlink does not end its text with a null byte, hence the explicit length. It fails while
    // descriptor 1 is closed, and such a poll adds nothing; repeated targets fall together in the
    // set.
    if (length > 0) seen.emplace(target, static_cast<size_t>(length));
    usleep(1000);
  }
  return seen;
}

// Compares both streams whole, so an extra line fails as much as a missing one. Times are masked
// in the errors alone, so err must be written with N where a time stands.
void expect_outcome(const RunOutcome& run, int status, const std::string& out,
                    const std::string& err) {
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(run.exit_status, status);
  EXPECT_EQ(run.console, out);
  EXPECT_EQ(without_timings(run.errors), err);
}
}  // namespace

TEST_F(SubmitE2E, EveryAnswerOfTheArchiveIsReportedInItsOwnLineAndTheBytesGoAsTheyAre) {
  ASSERT_TRUE(archive_.ready());
  const std::string base = archive_.base_url();
  struct Case {
    std::string name;  // the stand-in's answer
    int status;
    std::string out;
    std::string err;
  };
  const std::string at = "VANT.results: ";
  const Case cases[] = {
      {"new", 0,
       at + "stored at " + base + "/runs/17\n" + at + "withdraw token wt-17-c0ffee" + TOKEN_NOTE,
       ""},
      {"duplicate", 0, at + "already in the archive at " + base + "/runs/17\n", ""},
      {"refused", 1, "",
       at + "refused by the archive (HTTP 422): line 4: column 3 is not column 1 times column 2\n"},
      {"too-large", 1, "",
       at + "refused by the archive (HTTP 413): a results file is at most 1048576 bytes\n"},
      {"token", 1, "",
       at + "refused by the archive (HTTP 401): missing or bad upload token; give the archive's "
            "upload token with --token-file FILE (or VANT_UPLOAD_TOKEN)\n"},
      {"broken", 1, "", at + "the archive could not take it (HTTP 500) without saying why\n"},
      {"busy", 1, "",
       at + "the archive could not take it (HTTP 503): the archive is busy; try again in 30 s\n"},
      {"escapes", 1, "",
       at + "refused by the archive (HTTP 422): bad \\x1b[2J\\x1b]0;owned\\x07 line\\x0d\\x0anext "
            "\\xc3\\xa9\\x7f end\n"},
      {"moved", 1, "",
       at + "not stored: the archive redirects (HTTP 301) to https://archive.example.org/api/runs, "
            "and an upload follows no redirect: check the address given with --to\n"},
      {"garbled", 1, "",
       at + "the archive answered HTTP 201 without the run's url and withdraw_token\n"},
      {"huge", 1, "",
       at + "the archive's reply (HTTP 201) passed 65536 bytes, too long for an answer to an "
            "upload\n"},
      {"slow", 1, "",
       at + "could not reach " + base +
           "/slow/api/runs: Operation timed out after N "
           "milliseconds with 0 bytes received\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(folder_ + "/body", "");
    const char* timeout = c.name == "slow" ? GIVE_UP_ON_SLOW : WAIT_FOR_ANSWER;
    const RunOutcome run =
        submit({"--timeout", timeout, "--to", base + "/" + c.name, "VANT.results"});
    expect_outcome(run, c.status, c.out, c.err);
    EXPECT_EQ(recorded("body"), file_bytes_);
    EXPECT_EQ(recorded("authorization"), "");  // no token, no header
  }
}

TEST_F(SubmitE2E, AFileNamingAnotherProcessorIsSentWithAWarningNamingBoth) {
  ASSERT_TRUE(archive_.ready());
  const std::string other = fixture_naming("Zeta 1");
  write_file(folder_ + "/other.results", other);
  const RunOutcome run = submit({"--to", archive_.base_url() + "/new", "other.results"});
  const std::string at = "other.results: ";
  const std::string warned =
      processors_differ("Zeta 1", machine_model())  // a machine whose model names a processor
          ? at + "warning: the file names the processor \"Zeta 1\", this machine's is \"" +
                machine_model() + "\"\n" + at +
                "warning: sent with this machine's facts all the same; if another machine ran "
                "it, send it from there, or with --no-machine-facts\n"
          : "";
  expect_outcome(run, 0,
                 at + "stored at " + archive_.base_url() + "/runs/17\n" + at +
                     "withdraw token wt-17-c0ffee" + TOKEN_NOTE,
                 warned);
  EXPECT_EQ(recorded("body"), other);
}

TEST_F(SubmitE2E, TheUploadTokenComesFromTheFileElseTheEnvironment) {
  ASSERT_TRUE(archive_.ready());
  const std::string to = archive_.base_url() + "/token";
  // Both files end in a newline that must not reach the header, as the expected values below show.
  write_file(folder_ + "/good-token", "s3cret-token\n");
  write_file(folder_ + "/old-token", "expired-token\n");
  struct Case {
    std::vector<std::string> args;
    std::string environment_token;
    int status;
    std::string sent;  // the Authorization header the archive got
  };
  // The first case has the environment alone. The other two set file and environment against each
  // other, once with the good token in the file and once with the bad one, so the file has to win
  // even where that costs the upload. Both spellings of the option occur, with a space and with
  // "=".
  const Case cases[] = {
      {{"--to", to, "VANT.results"}, "s3cret-token", 0, "Bearer s3cret-token"},
      {{"--token-file", "good-token", "--to", to, "VANT.results"},
       "expired-token",
       0,
       "Bearer s3cret-token"},
      {{"--token-file=old-token", "--to", to, "VANT.results"},
       "s3cret-token",
       1,
       "Bearer expired-token"},
  };
  for (const Case& c : cases) {
    const RunOutcome run = submit(c.args, c.environment_token);
    EXPECT_EQ(run.exit_status, c.status) << c.sent;
    EXPECT_EQ(recorded("authorization"), c.sent);
    // The good token must appear in neither stream, including in the last case, where it sits
    // unused in the environment.
    EXPECT_EQ(run.console.find("s3cret"), std::string::npos);
    EXPECT_EQ(run.errors.find("s3cret"), std::string::npos);
  }
}

TEST_F(SubmitE2E, FilesThatCannotBeSentAreNamedAndTheOthersStillGo) {
  ASSERT_TRUE(archive_.ready());
  mkdir((folder_ + "/folder").c_str(), 0700);
  ASSERT_EQ(mkfifo((folder_ + "/pipe").c_str(), 0600), 0);  // no writer: opening must not wait
  // 1048577 bytes, one more than the limit.
  write_file(folder_ + "/big.results", std::string((1 << 20) + 1, '1'));
  // The good file comes after four bad ones, so a program that stopped at the first failure would
  // not send it. The last argument shows that "-" is taken as a file name and does not mean
  // standard input.
  const RunOutcome run = submit({"--to", archive_.base_url() + "/duplicate", "missing.results",
                                 "folder", "pipe", "big.results", "VANT.results", "-"});
  // One file that was not sent is enough for exit status 1, although another was stored. Errors
  // are expected in the order of the arguments.
  expect_outcome(run, 1,
                 "VANT.results: already in the archive at " + archive_.base_url() + "/runs/17\n",
                 "missing.results: not sent: cannot open: No such file or directory\n"
                 "folder: not sent: not a regular file\n"
                 "pipe: not sent: not a regular file\n"
                 "big.results: not sent: larger than 1048576 bytes\n"
                 "-: not sent: cannot open: No such file or directory\n");
}

// Started with standard output closed, its connection to the archive never takes descriptor 1,
// where the console text would go to the archive.
TEST_F(SubmitE2E, StartedWithStandardOutputClosedItsConnectionIsNeverTheConsole) {
  ASSERT_TRUE(archive_.ready());
  // The slow answer keeps the connection open until the timeout of 2 s, which leaves time for many
  // polls while the socket exists.
  const std::set<std::string> seen = standard_output_while_running(
      folder_, {"--timeout", "2", "--to", archive_.base_url() + "/slow", "VANT.results"});
  // /dev/null must have been seen on descriptor 1. This also keeps the loop below from passing on
  // an empty set, when no poll read anything.
  EXPECT_EQ(seen.count("/dev/null"), 1u);
  // The link of a socket reads like "socket:[12345]". rfind with position 0 looks at the start of
  // the text alone, so this is a test for a prefix.
  for (const std::string& target : seen) EXPECT_EQ(target.rfind("socket:", 0), std::string::npos);
}

TEST_F(SubmitE2E, AnArchiveOutOfReachIsNamedWithTheReason) {
  // A port bound but not listening refuses every connection while the socket stays open.
  const int closed = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, which lets the kernel pick a free one at bind; getsockname then tells which.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(closed, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(getsockname(closed, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string port = std::to_string(ntohs(address.sin_port));
  const RunOutcome run = submit({"--to", "http://127.0.0.1:" + port, "VANT.results"});
  // Closed after the run and not before, so that no other program can take the port while
  // vant-submit tries it.
  close(closed);
  expect_outcome(run, 1, "",
                 "VANT.results: could not reach http://127.0.0.1:" + port +
                     "/api/runs: Failed to connect to 127.0.0.1 port " + port +
                     " after N ms: Couldn't connect to server\n");
}

TEST_F(SubmitE2E, AnArchiveWhoseCertificateCannotBeVerifiedIsNotSentTheFile) {
  RunSetup make_certificate;
  make_certificate.program = OPENSSL_PROGRAM;
  make_certificate.real_clock = true;
  make_certificate.arguments = {"req",
                                "-x509",
                                "-newkey",
                                "rsa:2048",
                                "-nodes",
                                "-days",
                                "1",
                                "-subj",
                                "/CN=127.0.0.1",
                                "-addext",
                                "subjectAltName=IP:127.0.0.1",
                                "-keyout",
                                "key.pem",
                                "-out",
                                "cert.pem"};
  ASSERT_EQ(run_program(folder_, make_certificate).exit_status, 0);
  ServedProgram tls_archive(FAKE_ARCHIVE, {"--listen", "127.0.0.1", "--record", folder_, "--tls",
                                           folder_ + "/cert.pem", folder_ + "/key.pem"});
  ASSERT_TRUE(tls_archive.ready());
  const std::string to = "https://127.0.0.1:" + std::to_string(tls_archive.port()) + "/new";
  write_file(folder_ + "/body", "");
  const RunOutcome run = submit({"--to", to, "VANT.results"});
  expect_outcome(run, 1, "",
                 "VANT.results: could not reach " + to +
                     "/api/runs: SSL certificate problem: self-signed certificate\n");
  EXPECT_EQ(recorded("body"), "");
}

// Status 2 marks a usage error, as against 1 for a file that was not stored. Here the absence of a
// default address belongs to the built program itself, while the in-process tests pass one in.
TEST_F(SubmitE2E, TheBuiltProgramRefusesAMissingArchiveAndPrintsItsVersion) {
  expect_outcome(submit({"VANT.results"}), 2, "",
                 "vant-submit: no archive address: give one with --to URL (this build has none "
                 "set); see 'vant-submit --help'\n");
  expect_outcome(submit({"-V"}), 0, "vant-submit 1.0.0\n", "");
}
