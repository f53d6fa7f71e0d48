// One run of vant-submit: read the command line, then send each file and say what became of it.
#ifndef VANT_SUBMIT_SUBMIT_RUN_H
#define VANT_SUBMIT_SUBMIT_RUN_H

#include <cstdio>

#include "http_exchange.h"

enum SubmitStatus { SUBMIT_OK = 0, SUBMIT_FAILED = 1, SUBMIT_BAD_USAGE = 2 };

// What the program takes from outside its command line.
struct SubmitSetup {
  const char* default_archive;    // the build's archive address; empty for none
  const char* environment_token;  // the value of VANT_UPLOAD_TOKEN, or null
  PostFn post;                    // sends one upload or withdrawal
  const char* machine_root;       // where this machine's files are: "/" but in tests
};

/*
** Runs vant-submit on argv. Help and version go to out. With --withdraw, the run is withdrawn
** with the token in the one file: "URL: withdrawn" on out, else "URL: not withdrawn: REASON" on
** err. Otherwise each file in turn is read (regular files of at most LARGEST_RESULTS_FILE
** bytes) and sent as it is through setup.post, with the machine's facts read under
** setup.machine_root unless --no-machine-facts; a file that does not read as a run of this
** machine (other_machine_signs) is sent all the same, with a warning on err naming each sign;
** out gets "FILE: stored at URL" and a line with the run's withdraw token, or "FILE: already in
** the archive at URL"; err gets "FILE: REASON" for a file not sent or not stored. Usage errors
** (and an unreadable or malformed upload token) go to err as one line naming --help, before
** anything is sent. Returns SUBMIT_OK when every file was stored or already there,
** SUBMIT_FAILED when any was not, SUBMIT_BAD_USAGE for a usage error.
*/
int run_submit(int argc, char** argv, const SubmitSetup& setup, FILE* out, FILE* err);

#endif
