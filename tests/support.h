// Test fixtures shared by the driver's tests: in-memory-like streams and a scripted timed run.
#ifndef VANT_TESTS_SUPPORT_H
#define VANT_TESTS_SUPPORT_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "vant.h"

// A temporary stream holding text, positioned at its start.
FILE* stream_with(const std::string& text);

// Everything written to stream so far (it stays open).
std::string contents_of(FILE* stream);

// What a scripted timed run answers for one call.
struct ScriptedRun {
  double time;
  double gap;
  RunStatus status;
};

// The script: a function of (n, call number) and the calls made so far.
struct TimedRunScript {
  std::function<ScriptedRun(int32_t n, int32_t call)> answer;
  std::vector<int32_t> counts;  // n of each call, in order
  std::vector<int32_t> reps;    // reps of each call, in order
};
extern TimedRunScript script;

// A TimedRunFn that follows script: sets gap and status like the real one and returns the time.
double scripted_timed_run(const int32_t* reps, double* gap, const double* grid_width,
                          const double* grid_height, const double* max_whole, const int32_t* n,
                          RunStatus* status);

// The banner as print_banner prints it.
std::string banner_text();

// The probe's report for double and 32-bit int, byte for byte.
extern const std::string PROBE_REPORT;

// The bytes of the file at path; empty unless it is a regular file (/dev/full never ends).
std::string file_contents(const std::string& path);

// A folder of its own under the system's temporary folder, removed with its contents at exit.
std::string fresh_folder();

#endif
