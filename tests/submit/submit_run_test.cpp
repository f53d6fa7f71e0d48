// vant-submit in-process, its sending replaced: the command line, the token, the request it
// makes, and what it says of replies that a well-behaved archive never sends.
#include "submit_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support.h"

namespace {
// What the stand-in for the network saw and answers; a plain PostFn has no state of its own.
std::vector<PostRequest> sent;
// A test sets this before it calls submit(), and it stays set for later calls, even from other
// tests. The command-line tests leave it alone because they expect no request at all.
HttpReply canned_reply;

// Appends instead of overwriting, so that a second request shows in sent.size(). The request is
// copied, which lets a test look at it after run_submit has returned.
void fake_post(const PostRequest& request, HttpReply* reply) {
  sent.push_back(request);
  *reply = canned_reply;
}

// What one in-process run leaves behind. The two streams are kept apart so that a test can require
// one to hold an exact text and the other to be empty.
struct SubmitRun {
  int status;
  std::string out;
  std::string err;
};

// A machine's tree with a processor and a kernel, and the facts it gives as sent.
const std::string& machine_root() {
  // Built on the first submit() and shared by every later one. Being static, the string outlives
  // each run that is handed its c_str().
  static const std::string root = [] {
    std::string folder = fresh_folder();
    std::filesystem::create_directories(folder + "/proc/sys/kernel");
    // One "processor" entry gives logical_processors 1 in MACHINE_FACTS, and the model name gives
    // processor_model. A change here must be made there too, and in the warnings that quote "AMD
    // EPYC 7B13" or "1 logical processors".
    write_file(folder + "/proc/cpuinfo", "processor : 0\nmodel name : AMD EPYC 7B13\n");
    write_file(folder + "/proc/sys/kernel/osrelease", "6.1.0\n");
    return folder;
  }();
  return root;
}
// Compared byte for byte with the facts sent, so the order of the keys and the absence of spaces
// count. It names only what the two files of machine_root() can tell.
const char* const MACHINE_FACTS =
    R"({"kernel":"6.1.0","logical_processors":1,"processor_model":"AMD EPYC 7B13"})";

// Runs the program once with the given arguments after its name. An empty default_archive stands
// for a build that has no address set, and a null environment_token for a variable that is not
// set. args is taken by value because argv needs characters that may be written to.
SubmitRun submit(std::vector<std::string> args, const char* default_archive = "",
                 const char* environment_token = nullptr) {
  // Leaves in sent only what this run asks for. Without it the second case of a loop would find
  // two requests where it asserts one.
  sent.clear();
  // The pointers go into the strings of args, which is not resized afterwards, so they hold for
  // the whole run. The arguments {"--timeout", "0", "f"} make an argc of 4, the program's name
  // included.
  std::vector<char*> argv{const_cast<char*>("vant-submit")};
  for (std::string& arg : args) argv.push_back(arg.data());
  FILE* out = stream_with("");
  FILE* err = stream_with("");
  const SubmitSetup setup{default_archive, environment_token, fake_post, machine_root().c_str()};
  const int status = run_submit(static_cast<int>(argv.size()), argv.data(), setup, out, err);
  // Both streams are read here because closing them below discards what they hold.
  SubmitRun run{status, contents_of(out), contents_of(err)};
  std::fclose(out);
  std::fclose(err);
  return run;
}

// A results file in a fresh folder; its bytes need not be a run's, they are sent as they are.
std::string results_file(const std::string& bytes = "0.1 2 0.2 3 252\r\n\x01\xff") {
  // Each call has a folder of its own, so two results files never share a path although both are
  // called VANT.results.
  std::string path = fresh_folder() + "/VANT.results";
  write_file(path, bytes);
  return path;
}
}  // namespace

// Each case must fail before any request is made, so what canned_reply holds does not matter here.
TEST(SubmitCommandLine, UsageErrorsSayWhatIsWrongInOneLineAndSendNothing) {
  // message is the middle of the expected line; the loop adds the program's name before it and the
  // pointer to --help after it.
  struct Case {
    std::vector<std::string> args;
    const char* default_archive;
    std::string message;
  };
  // The timeouts 0 and 3601 lie just outside the range of 1 to 3600. "--token" is refused rather
  // than taken as short for --token-file. The escape byte in an address comes back as the four
  // characters \x1b, so the message cannot clear a terminal, and the refusal of a user name and
  // password does not repeat them. A run's number may not start with a zero: 017 is refused.
  const Case cases[] = {
      {{"VANT.results"},
       "",
       "no archive address: give one with --to URL (this build has none set)"},
      {{"--to", "http://a.example"}, "", "no results file given"},
      {{"--to"}, "", "--to needs a value"},
      {{"--to", "ftp://a.example", "f"},
       "",
       "--to takes an http:// or https:// address, not 'ftp://a.example'"},
      {{"--to=http://", "f"}, "", "--to takes an http:// or https:// address, not 'http://'"},
      {{"--to", "http://a b", "f"},
       "",
       "--to takes an http:// or https:// address, not 'http://a b'"},
      {{"--to", "http://a\x1b[2J", "f"},
       "",
       "--to takes an http:// or https:// address, not 'http://a\\x1b[2J'"},
      {{"--to", "https://ada:pw@a.example/x@y", "f"},
       "",
       "--to takes no user name or password, which others could read on a command line; an "
       "upload token goes in --token-file or VANT_UPLOAD_TOKEN"},
      {{"f"},
       "https://ada@a.example",
       "the build's archive address 'https://ada@a.example' is no http:// or https:// address; "
       "give one with --to URL"},
      {{"f"},
       "archive.example.org",
       "the build's archive address 'archive.example.org' is no "
       "http:// or https:// address; give one with --to URL"},
      {{"--timeout", "0", "f"},
       "http://a",
       "--timeout takes whole seconds from 1 to 3600, not '0'"},
      {{"--timeout=3601", "f"},
       "http://a",
       "--timeout takes whole seconds from 1 to 3600, not '3601'"},
      {{"--timeout", "1.5", "f"},
       "http://a",
       "--timeout takes whole seconds from 1 to 3600, not '1.5'"},
      {{"--token-file=", "f"}, "http://a", "--token-file needs a file name"},
      {{"--token", "secret", "f"}, "http://a", "unknown option '--token'"},
      {{"--top", "http://a", "f"}, "", "unknown option '--top'"},
      {{"--token-file", "/no/such/token", "f"},
       "http://a",
       "the token file '/no/such/token': cannot open: No such file or directory"},
      {{"--withdraw", "http://a/runs/017", "t"},
       "",
       "--withdraw takes the address of a run, such as https://archive.example.org/runs/17, not "
       "'http://a/runs/017'"},
      {{"--withdraw", "http://a/runs/", "t"},
       "",
       "--withdraw takes the address of a run, such as https://archive.example.org/runs/17, not "
       "'http://a/runs/'"},
      {{"--withdraw", "a.example/runs/1", "t"},
       "",
       "--withdraw takes the address of a run, such as https://archive.example.org/runs/17, not "
       "'a.example/runs/1'"},
      {{"--withdraw", "http://a/runs/1"},
       "",
       "--withdraw URL takes one file, the one that holds the run's withdraw token"},
      {{"--withdraw", "http://a/runs/1", "t", "u"},
       "",
       "--withdraw URL takes one file, the one that holds the run's withdraw token"},
  };
  for (const Case& c : cases) {
    const SubmitRun run = submit(c.args, c.default_archive);
    // Status 2 is kept for usage errors; a file that was not stored gives 1.
    EXPECT_EQ(run.status, 2) << c.message;
    // Equality with the whole text, not a search in it, is what proves that there is one line and
    // nothing besides.
    EXPECT_EQ(run.err, "vant-submit: " + c.message + "; see 'vant-submit --help'\n");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(sent.empty()) << c.message;
  }
}

TEST(SubmitCommandLine, HelpNamesTheBuildsDefaultAndVersionIsOneLine) {
  // The full text, byte for byte. Only the "(default: ...)" line depends on the build, and it must
  // show the address that the loop below passes as default_archive.
  const std::string help =
      "Usage: vant-submit [--to URL] [--token-file PATH] [--timeout SECONDS]\n"
      "                   [--no-machine-facts] FILE...\n"
      "       vant-submit --withdraw RUN-URL [--timeout SECONDS] TOKEN-FILE\n"
      "Send VANT results files to a results archive, each file's bytes as they are, and say\n"
      "for each where the archive keeps the run, or why it was not stored. Beside each file go\n"
      "the facts of this machine (processor, clock rates, caches, memory, system, hypervisor,\n"
      "frequency governor): send from the machine that ran the benchmark.\n"
      "\n"
      "  --to URL             the archive's address, such as https://archive.example.org\n"
      "                       (default: https://results.example.org)\n"
      "  --token-file PATH    read the upload token an archive may require from PATH;\n"
      "                       without it, the token is VANT_UPLOAD_TOKEN's value, if set\n"
      "  --timeout SECONDS    give up on a file after this many seconds (default 120)\n"
      "  --no-machine-facts   send the files alone, without this machine's facts\n"
      "  --withdraw RUN-URL   withdraw the run at RUN-URL (as \"stored at\" printed it), its\n"
      "                       withdraw token read from TOKEN-FILE\n"
      "  -h, --help           print this help and exit\n"
      "  -V, --version        print the version and exit\n"
      "\n"
      "A run newly stored comes with a withdraw token, printed once: keep it private, in a\n"
      "file of its own, it withdraws the run from the archive (--withdraw).\n"
      "\n"
      "Exit status: 0 when every file was stored or was in the archive already (or the run\n"
      "was withdrawn), 1 when any was not, 2 for a usage error.\n";
  // The unknown option after the help option must not turn the run into a usage error.
  for (const char* option : {"-h", "--help"}) {
    const SubmitRun run = submit({option, "--bogus"}, "https://results.example.org");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, help);
  }
  // With no default set, the note on --to changes to "required". The searched text begins at the
  // line break before the note and runs into the next option, so the note must stand alone on its
  // line.
  EXPECT_NE(submit({"--help"})
                .out.find("\n                       (required: this build sets no "
                          "default)\n  --token-file"),
            std::string::npos);
  // The file comes first and no archive address is given, yet the version is printed with status
  // 0: neither is complained of once the option is there.
  for (const char* option : {"-V", "--version"}) {
    const SubmitRun run = submit({"f", option});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "vant-submit 1.0.0\n");
    EXPECT_EQ(run.err, "");
  }
}

TEST(SubmitRequest, CarriesTheUploadAddressTokenTimeoutAndTheFileAsItIs) {
  // The length is given because the bytes contain a NUL: 15 characters of text, CR, LF, NUL, 0x80
  // and 0xff make 20. Without it the string would end after 17 bytes, and the test would not show
  // that a NUL survives.
  const std::string bytes = std::string("0.1 2 0.2 3 252\r\n\0\x80\xff", 20);
  const std::string path = results_file(bytes);
  const std::string token_path = fresh_folder() + "/token";
  // The blanks before the token and the line ends after it are not part of it: the request must
  // carry "from-the-file" alone.
  write_file(token_path, "  from-the-file\r\n\n");
  // facts has a default, so only the case that gives --no-machine-facts spells it out, as empty.
  struct Case {
    std::vector<std::string> args;
    const char* default_archive;
    const char* environment_token;
    std::string url;
    std::string token;
    int32_t timeout;
    std::string facts = MACHINE_FACTS;
  };
  const Case cases[] = {
      {{path}, "http://build.example", nullptr, "http://build.example/api/runs", "", 120},
      {{"--no-machine-facts", path}, "http://a", nullptr, "http://a/api/runs", "", 120, ""},
      {{"--to", "https://a.example/lab//", path},
       "http://build.example",
       "",
       "https://a.example/lab/api/runs",
       "",
       120},
      {{"--to", "https://a.example/lab@work", "--timeout", "3600", path},
       "",
       nullptr,
       "https://a.example/lab@work/api/runs",
       "",
       3600},
      {{"--to=HTTP://A.example:8080", "--timeout=7", path},
       "",
       "env-token",
       "HTTP://A.example:8080/api/runs",
       "env-token",
       7},
      {{"--token-file", token_path, "--to", "http://a", "--", path},
       "",
       "env-token",
       "http://a/api/runs",
       "from-the-file",
       120},
  };
  // A 200 counts as success only with a url and "duplicate": true. With this reply each run ends
  // with status 0, which leaves the request as the thing under test.
  canned_reply = HttpReply{true, false, 200, R"({"url": "u", "duplicate": true})", "", "", ""};
  for (const Case& c : cases) {
    const SubmitRun run = submit(c.args, c.default_archive, c.environment_token);
    EXPECT_EQ(run.status, 0) << run.err;
    // An ASSERT, because the lines below index sent[0], which does not exist if nothing was sent.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].url, c.url);
    EXPECT_EQ(sent[0].token, c.token);
    EXPECT_EQ(sent[0].timeout_seconds, c.timeout);
    EXPECT_EQ(sent[0].body, bytes);
    EXPECT_EQ(sent[0].machine_facts, c.facts);
    EXPECT_FALSE(sent[0].withdraw);
  }
}

// A file from another machine than the one whose facts go with it: each sign named on err, the
// file and the facts sent all the same; nothing compared without the facts.
TEST(SubmitRequest, WarnsOfAFileThatIsNotThisMachinesAndSendsItAllTheSame) {
  // The recorded results files belong to the plot tests; the expected warnings quote their
  // processor names and copy counts, so a change to those files can break this test.
  const std::string data = PLOT_DATA_DIR;
  std::string other = file_contents(data + "/machine.results");
  // 20 is the length of the text searched for, so just that text is replaced and the other bytes
  // stay. If the fixture lost this line, find would return npos and replace would throw.
  other.replace(other.find("#Processor: AMD EPYC"), 20, "#Processor: Zeta 1");
  // Comes once, after all the signs found in a file, not once for each sign. FILE stands for the
  // path, which the loop fills in.
  const std::string sent_anyway =
      "FILE: warning: sent with this machine's facts all the same; if another machine ran it, send "
      "it from there, or with --no-machine-facts\n";
  struct Case {
    const char* name;
    std::string bytes;
    bool facts;
    std::string err;  // after each line's "FILE"
  };
  // "AMD EPYC" in the file is no mismatch, since the machine's "AMD EPYC 7B13" contains it. The
  // copies file shows three signs at once: its processor, its 2 hardware threads and its 2 copies
  // against 1 logical processor. The same file without the facts gives no warning.
  const Case cases[] = {
      {"this machine's processor, within its model", file_contents(data + "/machine.results"), true,
       ""},
      {"another processor named", other, true,
       ": warning: the file names the processor \"Zeta 1\", this machine's is \"AMD EPYC "
       "7B13\"\n" +
           sent_anyway},
      {"another machine's copies", file_contents(data + "/copies.results"), true,
       ": warning: the file's topology line names the processor \"Oxide Virtual Turin-like "
       "Processor\", this machine's is \"AMD EPYC 7B13\"\n"
       "FILE: warning: the file's topology line names 2 hardware threads, this machine has 1 "
       "logical processors\n"
       "FILE: warning: the file ran 2 copies at once, this machine has 1 logical processors\n" +
           sent_anyway},
      {"a cluster of several hosts", file_contents(data + "/cluster.results"), true, ""},
      {"no facts sent", file_contents(data + "/copies.results"), false, ""},
  };
  canned_reply = HttpReply{true, false, 200, R"({"url": "u", "duplicate": true})", "", "", ""};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = results_file(c.bytes);
    std::vector<std::string> args{"--to", "http://a", path};
    if (!c.facts) args.insert(args.begin(), "--no-machine-facts");
    const SubmitRun run = submit(args);
    EXPECT_EQ(run.status, 0);
    // c.err starts after the first "FILE", so that one is put back here. An empty c.err stays
    // empty and asks for silence.
    std::string err = c.err.empty() ? "" : "FILE" + c.err;
    // The search goes on behind the path just put in, not at its start, so a path that itself
    // contains "FILE" is not replaced again and the loop ends.
    for (size_t at = err.find("FILE"); at != std::string::npos;
         at = err.find("FILE", at + path.size())) {
      err.replace(at, 4, path);
    }
    EXPECT_EQ(run.err, err);
    ASSERT_EQ(sent.size(), 1u);
    // The warning changes nothing in the upload: the body is still the file's own bytes.
    EXPECT_EQ(sent[0].body, c.bytes);
    EXPECT_EQ(sent[0].machine_facts, c.facts ? MACHINE_FACTS : "");
  }
}

// A withdrawal: a DELETE of the run's API address with the token from the file, and what the
// archive answered, in one line.
TEST(SubmitWithdraw, DeletesTheRunWithTheTokenFromItsFile) {
  const std::string token_path = fresh_folder() + "/withdraw-token";
  write_file(token_path, "c0ffee\n");
  // /api goes in just before /runs, behind any path the archive has: /archive/runs/17 becomes
  // /archive/api/runs/17. An address that already has /api there is used as it is. The last number
  // is the largest signed 64-bit integer, which must come through digit for digit.
  const struct {
    std::string run;
    std::string endpoint;
  } addresses[] = {
      {"https://a.example/runs/17", "https://a.example/api/runs/17"},
      {"https://a.example/archive/runs/17", "https://a.example/archive/api/runs/17"},
      {"http://a.example/api/runs/9223372036854775807",
       "http://a.example/api/runs/9223372036854775807"},
  };
  // A withdrawal succeeds only if the reply says "deleted": true; the third refusal below is this
  // reply without it.
  canned_reply = HttpReply{true, false, 200, R"({"id":17,"deleted":true})", "", "", ""};
  for (const auto& a : addresses) {
    const SubmitRun run = submit({"--withdraw", a.run, "--timeout", "9", token_path});
    EXPECT_EQ(run.status, 0) << run.err;
    // The line names the address as the user gave it, not the API address that the request went
    // to.
    EXPECT_EQ(run.out, a.run + ": withdrawn\n");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].withdraw);
    EXPECT_EQ(sent[0].url, a.endpoint);
    EXPECT_EQ(sent[0].token, "c0ffee");
    EXPECT_EQ(sent[0].timeout_seconds, 9);
    // The token travels in its own field; the file that holds it must not be sent as a body, as a
    // results file would be.
    EXPECT_EQ(sent[0].body, "");
  }
  const std::string run_url = "https://a.example/runs/17";
  // All of these reached the archive, so the status is 1 and not 2. The archive's own reason is
  // repeated after the HTTP status where its reply has one.
  const struct {
    HttpReply reply;
    std::string printed;  // after "URL: not withdrawn: "
  } refusals[] = {
      {{true, false, 403,
        R"({"error":"the token is neither this run's withdraw token nor the administrator's"})", "",
        "", ""},
       "refused by the archive (HTTP 403): the token is neither this run's withdraw token nor "
       "the administrator's"},
      {{true, false, 404, R"({"error":"no such run"})", "", "", ""},
       "refused by the archive (HTTP 404): no such run"},
      {{true, false, 200, R"({"id":17})", "", "", ""},
       "the archive answered HTTP 200 without \"deleted\": true, which is no answer to a "
       "withdrawal"},
      {{true, false, 302, "", "", "https://elsewhere.example/", ""},
       "not withdrawn: the archive redirects (HTTP 302) to https://elsewhere.example/, and a "
       "withdrawal follows no redirect: check the address"},
  };
  for (const auto& r : refusals) {
    canned_reply = r.reply;
    const SubmitRun run = submit({"--withdraw", run_url, token_path});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, run_url + ": not withdrawn: " + r.printed + "\n");
    EXPECT_EQ(run.out, "");
  }
  // A token file that cannot be opened gives status 1 here and a line that starts with the run's
  // address. For an upload, the same trouble with --token-file is a usage error with status 2.
  const SubmitRun no_token = submit({"--withdraw", run_url, token_path + ".missing"});
  EXPECT_EQ(no_token.status, 1);
  EXPECT_EQ(no_token.err, run_url + ": not withdrawn: the token file '" + token_path +
                              ".missing': cannot open: No such file or directory\n");
}

// A token goes into a request's header, where a line break would end the line and start another,
// so only visible ASCII characters may pass, from the file as from the environment.
TEST(SubmitToken, AMalformedTokenIsRefusedWithoutShowingIt) {
  const std::string folder = fresh_folder();
  struct Case {
    std::string file_bytes;  // empty: no --token-file
    const char* environment_token;
    std::string message;
  };
  // One message serves a blank file, a second line and a byte outside ASCII; it names the file and
  // the rule but not what was found.
  const std::string bad_file = "the token file '" + folder +
                               "/token' must hold one line of "
                               "visible ASCII characters";
  // The case with "fine-token" shows that a bad token file is not made good by the environment:
  // the run fails instead of falling back. 5000 bytes are over the limit of 4096, which has a
  // message of its own.
  const Case cases[] = {
      {"", "two words", "VANT_UPLOAD_TOKEN must hold visible ASCII characters only"},
      {"", "s3cret\r\nX-Injected: yes",
       "VANT_UPLOAD_TOKEN must hold visible ASCII characters only"},
      {" \r\n", nullptr, bad_file},
      {"s3cret\nsecond-line\n", nullptr, bad_file},
      {"s3cr\xc3\xa9t\n", "fine-token", bad_file},
      {std::string(5000, 'k'), nullptr,
       "the token file '" + folder + "/token': larger than 4096 bytes"},
  };
  const std::string path = results_file();
  for (const Case& c : cases) {
    std::vector<std::string> args{"--to", "http://a", path};
    // The same token file is written anew for each case that has one, and the option is put before
    // the other arguments.
    if (!c.file_bytes.empty()) {
      write_file(folder + "/token", c.file_bytes);
      args.insert(args.begin(), {"--token-file", folder + "/token"});
    }
    const SubmitRun run = submit(args, "", c.environment_token);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "vant-submit: " + c.message + "; see 'vant-submit --help'\n");
    // Each token here that plays a secret begins with "s3cr", so this one search covers them from
    // either source.
    EXPECT_EQ(run.err.find("s3cr"), std::string::npos);
    EXPECT_TRUE(sent.empty());
  }
}

// Each reply must lead to status 1 and one line on standard error, with nothing on standard output
// that could pass for a stored run.
TEST(SubmitReply, RepliesNoArchiveShouldSendAreReportedAsNotUnderstood) {
  struct Case {
    // The strings after the status are the body, the time to try again after, the target of a
    // redirect and the error of a request that got no answer, for which the first field is false.
    HttpReply reply;
    std::string printed;  // after "FILE: " on standard error
  };
  // Longer than the 500 characters that are shown of an archive's reason: the line must hold the
  // first 500 and "...", dropping 100.
  const std::string long_reason(600, 'r');
  // A 201 needs a url and a withdraw_token that are strings, so the number 17 fails. A 200 needs
  // duplicate to be the boolean true: "yes" fails, and so does a body without its closing brace.
  // The wording follows the status: 4xx is "refused", 502 is "could not take it", and a 401 adds
  // how to give a token.
  const Case cases[] = {
      {{true, false, 201, R"({"url": "http://a/runs/1"})", "", "", ""},
       "the archive answered HTTP 201 without the run's url and withdraw_token"},
      {{true, false, 201, R"({"url": 17, "withdraw_token": "t"})", "", "", ""},
       "the archive answered HTTP 201 without the run's url and withdraw_token"},
      {{true, false, 200, R"({"url": "http://a/runs/1"})", "", "", ""},
       "the archive answered HTTP 200 without the run's url and duplicate: true"},
      {{true, false, 200, R"({"url": "http://a/runs/1", "duplicate": "yes"})", "", "", ""},
       "the archive answered HTTP 200 without the run's url and duplicate: true"},
      {{true, false, 200, R"({"url": "http://a/runs/1", "duplicate": true)", "", "", ""},
       "the archive answered HTTP 200 without the run's url and duplicate: true"},
      {{true, false, 204, "", "", "", ""},
       "the archive answered HTTP 204, which is no answer to an upload"},
      {{true, false, 404, R"({"error": ["not", "a", "string"]})", "", "", ""},
       "refused by the archive (HTTP 404) without saying why"},
      {{true, false, 429, R"({"error": "too many uploads"})", "Wed, 21 Oct 2026 07:28:00 GMT", "",
        ""},
       "refused by the archive (HTTP 429): too many uploads; try again after Wed, 21 Oct 2026 "
       "07:28:00 GMT"},
      {{true, false, 502, "{\"error\": \"" + long_reason + "\"}", "", "", ""},
       "the archive could not take it (HTTP 502): " + long_reason.substr(0, 500) + "..."},
      {{true, false, 401, R"({"error": "the upload token is not the archive's"})", "", "", ""},
       "refused by the archive (HTTP 401): the upload token is not the archive's; give the "
       "archive's upload token with --token-file FILE (or VANT_UPLOAD_TOKEN)"},
      {{true, false, 307, "", "", "", ""},
       "not stored: the archive redirects (HTTP 307) elsewhere, and an upload follows no "
       "redirect: check the address given with --to"},
      {{false, false, 0, "", "", "", "Could not resolve host: archive.invalid"},
       "could not reach http://a/api/runs: Could not resolve host: archive.invalid"},
  };
  const std::string path = results_file();
  for (const Case& c : cases) {
    canned_reply = c.reply;
    const SubmitRun run = submit({"--to", "http://a", path});
    EXPECT_EQ(run.status, 1) << c.printed;
    EXPECT_EQ(run.err, path + ": " + c.printed + "\n");
    EXPECT_EQ(run.out, "");
  }
}
