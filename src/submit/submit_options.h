// The command line of vant-submit: the archive's address, the upload token's file, the files.
#ifndef VANT_SUBMIT_SUBMIT_OPTIONS_H
#define VANT_SUBMIT_SUBMIT_OPTIONS_H

#include <cstdint>
#include <string>
#include <vector>

// An archive verifies a whole run before it answers, which for the largest runs takes seconds
// on a busy server; two minutes leaves room for that and a slow link, and still ends a hung
// connection.
constexpr int32_t DEFAULT_TIMEOUT_SECONDS = 120;
constexpr int32_t LONGEST_TIMEOUT_SECONDS = 3600;

struct SubmitOptions {
  bool help;
  bool version;
  std::string archive;     // http:// or https:// and a host, without trailing slashes
  const char* token_file;  // --token-file, or nullptr
  int32_t timeout_seconds;
  std::vector<const char*> files;
};

/*
** Reads argv[1..argc-1]: --to URL, --token-file PATH, --timeout SECONDS (1 to
** LONGEST_TIMEOUT_SECONDS), -h/--help, -V/--version, "--", then the files; the long options also
** take "--name=value", and the last of each given counts. default_archive (the build's setting,
** possibly empty) stands in for a missing --to. Help or version, once met, ends the reading and
** nothing else is checked. Returns false with one line in *message on a usage error: an unknown
** option, a missing or bad value, no file, or no archive address at all.
*/
bool parse_submit_options(int argc, char** argv, const char* default_archive,
                          SubmitOptions* options, std::string* message);

// The address uploads go to: the archive's address and "/api/runs".
std::string upload_endpoint(const std::string& archive);

#endif
