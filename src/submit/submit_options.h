// The command line of vant-submit: the archive's address, the upload token's file, the files.
#ifndef VANT_SUBMIT_SUBMIT_OPTIONS_H
#define VANT_SUBMIT_SUBMIT_OPTIONS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An archive verifies a whole run before it answers, which for the largest runs takes seconds
// on a busy server; two minutes leaves room for that and a slow link, and still ends a hung
// connection.
constexpr int32_t DEFAULT_TIMEOUT_SECONDS = 120;
constexpr int32_t LONGEST_TIMEOUT_SECONDS = 3600;

// A run's number has at most 19 digits (a 64-bit id).
constexpr size_t MOST_RUN_ID_DIGITS = 19;

struct SubmitOptions {
  bool help;
  bool version;
  bool machine_facts;      // send the machine's facts beside each file; off by --no-machine-facts
  std::string withdraw;    // --withdraw: the address of the run to withdraw, or empty
  std::string archive;     // http:// or https:// and a host, without trailing slashes
  const char* token_file;  // --token-file, or nullptr
  int32_t timeout_seconds;
  std::vector<const char*> files;  // with --withdraw, the one file of the withdraw token
};

/*
** Reads argv[1..argc-1]: --to URL, --token-file PATH, --timeout SECONDS (1 to
** LONGEST_TIMEOUT_SECONDS), --no-machine-facts, --withdraw URL (a run's address, which
** withdraw_endpoint understands; then exactly one file, the token's, and no archive needed),
** -h/--help, -V/--version, "--", then the files; the long options also
** take "--name=value", and the last of each given counts. default_archive (the build's setting,
** possibly empty) stands in for a missing --to. Help or version, once met, ends the reading and
** nothing else is checked. Returns false with one line in *message on a usage error: an unknown
** option, a missing or bad value, no file, or no archive address at all.
*/
bool parse_submit_options(int argc, char** argv, const char* default_archive,
                          SubmitOptions* options, std::string* message);

// The address uploads go to: the archive's address and "/api/runs".
std::string upload_endpoint(const std::string& archive);

/*
** The API's address of the run whose address (its page, ".../runs/ID", as an upload reports
** it, or its API's ".../api/runs/ID") is run: ".../api/runs/ID"; empty when run ends in no
** such ID (1 to MOST_RUN_ID_DIGITS digits, no leading zero).
*/
std::string withdraw_endpoint(const std::string& run);

#endif
