// One run of vant-submit: read the command line, then send each file and say what became of it.
#include "submit_run.h"

#include <string>
#include <vector>

#include "archive_reply.h"
#include "local_file.h"
#include "machine_check.h"
#include "machine_reader.h"
#include "program_lines.h"
#include "results_load.h"
#include "submit_options.h"
#include "terminal_text.h"
#include "upload_token.h"

namespace {
// Carries out one command: run_submit parses the arguments, then prints help or the version,
// withdraws one run, or uploads the files in the order given. An upload run fills a single
// PostRequest with address, token, timeout and machine facts, and submit_file changes only its
// body from file to file. The network is reached only through the PostFn in the setup, and
// archive_reply turns each reply into an outcome. Results go to out, failures to err, and the exit
// status sums them up.
constexpr const char* PROGRAM = "vant-submit";

// The usage text is in three parts so that print_usage can put the build's default address under
// --to and the default timeout after --token-file.
constexpr const char* USAGE_HEAD =
    "Usage: vant-submit [--to URL] [--token-file PATH] [--timeout SECONDS]\n"
    "                   [--no-machine-facts] FILE...\n"
    "       vant-submit --withdraw RUN-URL [--timeout SECONDS] TOKEN-FILE\n"
    "Send VANT results files to a results archive, each file's bytes as they are, and say\n"
    "for each where the archive keeps the run, or why it was not stored. Beside each file go\n"
    "the facts of this machine (processor, clock rates, caches, memory, system, hypervisor,\n"
    "frequency governor): send from the machine that ran the benchmark.\n"
    "\n"
    "  --to URL             the archive's address, such as https://archive.example.org\n";
constexpr const char* USAGE_TOKEN =
    "  --token-file PATH    read the upload token an archive may require from PATH;\n"
    "                       without it, the token is VANT_UPLOAD_TOKEN's value, if set\n";
constexpr const char* USAGE_TAIL =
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

// default_archive may be empty, which prints --to as required, but not null, as its first
// character is read.
void print_usage(FILE* out, const char* default_archive) {
  std::fputs(USAGE_HEAD, out);
  if (*default_archive != '\0') {
    std::fprintf(out, "                       (default: %s)\n", default_archive);
  } else {
    std::fputs("                       (required: this build sets no default)\n", out);
  }
  std::fputs(USAGE_TOKEN, out);
  std::fprintf(out,
               "  --timeout SECONDS    give up on a file after this many seconds (default %d)\n",
               DEFAULT_TIMEOUT_SECONDS);
  std::fputs(USAGE_TAIL, out);
}

// Returns the exit status, so that a caller can report and leave in one statement.
int usage_error(FILE* err, const std::string& message) {
  print_usage_error(err, ProgramName{PROGRAM, SEE_HELP_QUOTED}, message);
  return SUBMIT_BAD_USAGE;
}

/*
** Warns on err, as lines "NAME: warning: SIGN", of each sign that the results file in bytes is
** not a run of the machine facts describes (other_machine_signs), and then that it goes with
** those facts all the same. The file still goes: it may have been copied here from the
** machine that ran it, and the archive marks what it finds contradicted.
*/
void warn_of_other_machine(const std::string& name, const std::string& bytes,
                           const MachineFacts& facts, FILE* err) {
  ResultsData data;
  ParseError error;
  if (!parse_results(bytes.data(), bytes.size(), &data, &error)) return;  // the archive says why
  const std::vector<std::string> signs = other_machine_signs(data, facts);
  for (const std::string& sign : signs) {
    std::fprintf(err, "%s: warning: %s\n", name.c_str(),
                 terminal_text(sign, SHOWN_REPLY_BYTES).c_str());
  }
  if (!signs.empty()) {
    std::fprintf(err,
                 "%s: warning: sent with this machine's facts all the same; if another machine "
                 "ran it, send it from there, or with --no-machine-facts\n",
                 name.c_str());
  }
}

/*
** Sends the file at path and reports what became of it; true when the archive holds it. facts
** (null: none go with it) are the machine's facts the request carries.
*/
bool submit_file(const char* path, const MachineFacts* facts, PostRequest* request, PostFn post,
                 FILE* out, FILE* err) {
  const std::string name = terminal_text(path, SHOWN_PATH_BYTES);
  std::string reason;
  if (!read_local_file(path, LARGEST_RESULTS_FILE, &request->body, &reason)) {
    std::fprintf(err, "%s: not sent: %s\n", name.c_str(), reason.c_str());
    return false;
  }
  if (facts != nullptr) warn_of_other_machine(name, request->body, *facts, err);
  HttpReply reply;
  post(*request, &reply);
  const UploadOutcome outcome = read_reply(reply, request->url);
  switch (outcome.result) {
    case UPLOAD_STORED:
      std::fprintf(out, "%s: stored at %s\n", name.c_str(), outcome.address.c_str());
      std::fprintf(out,
                   "%s: withdraw token %s (keep it private: it withdraws this run from the "
                   "archive)\n",
                   name.c_str(), outcome.token.c_str());
      break;
    case UPLOAD_DUPLICATE:
      std::fprintf(out, "%s: already in the archive at %s\n", name.c_str(),
                   outcome.address.c_str());
      break;
    case UPLOAD_FAILED:
      std::fprintf(err, "%s: %s\n", name.c_str(), outcome.reason.c_str());
      break;
  }
  std::fflush(out);  // each file's lines in turn, also where out and err share one pipe
  return outcome.result != UPLOAD_FAILED;
}

// Withdraws the run at options.withdraw with the token in the one file; true when it is gone.
bool withdraw_run(const SubmitOptions& options, PostFn post, FILE* out, FILE* err) {
  const std::string shown = terminal_text(options.withdraw, SHOWN_REPLY_BYTES);
  // The values follow PostRequest's field order: url, body, token, timeout, machine facts,
  // withdraw. The body and the facts stay empty.
  PostRequest request{
      withdraw_endpoint(options.withdraw), "", "", options.timeout_seconds, "", true};
  std::string message;
  // Passes nullptr where run_submit passes the environment's token: that one is for uploads and
  // must not stand in for this run's withdraw token. files[0] exists, as parse_submit_options
  // demands exactly one file with --withdraw.
  if (!find_upload_token(options.files[0], nullptr, &request.token, &message)) {
    std::fprintf(err, "%s: not withdrawn: %s\n", shown.c_str(), message.c_str());
    return false;
  }
  HttpReply reply;
  post(request, &reply);
  const std::string refused = read_withdraw_reply(reply, request.url);
  // An empty text means the archive confirmed the deletion; anything else is the reason it did
  // not.
  if (!refused.empty()) {
    std::fprintf(err, "%s: not withdrawn: %s\n", shown.c_str(), refused.c_str());
    return false;
  }
  std::fprintf(out, "%s: withdrawn\n", shown.c_str());
  return true;
}
}  // namespace

int run_submit(int argc, char** argv, const SubmitSetup& setup, FILE* out, FILE* err) {
  SubmitOptions options;
  std::string message;
  if (!parse_submit_options(argc, argv, setup.default_archive, &options, &message)) {
    return usage_error(err, message);
  }
  if (options.help) {
    print_usage(out, setup.default_archive);
    return SUBMIT_OK;
  }
  if (options.version) {
    print_version(out, PROGRAM);
    return SUBMIT_OK;
  }
  if (!options.withdraw.empty()) {
    return withdraw_run(options, setup.post, out, err) ? SUBMIT_OK : SUBMIT_FAILED;
  }
  PostRequest request{};
  if (!find_upload_token(options.token_file, setup.environment_token, &request.token, &message)) {
    return usage_error(err, message);
  }
  request.url = upload_endpoint(options.archive);
  request.timeout_seconds = options.timeout_seconds;
  const MachineFacts facts =
      options.machine_facts ? read_machine(setup.machine_root) : no_machine_facts();
  const bool facts_sent =
      machine_facts_json(facts) != machine_facts_json(no_machine_facts());  // any at all
  if (facts_sent) request.machine_facts = machine_facts_json(facts);
  bool all_held = true;
  for (const char* path : options.files) {
    all_held = submit_file(path, facts_sent ? &facts : nullptr, &request, setup.post, out, err) &&
               all_held;
  }
  return all_held ? SUBMIT_OK : SUBMIT_FAILED;
}
