// The entry point: wires the real console, clock and timed run into one run of the benchmark.
#include <cstdio>

#include "flow.h"
#include "precision.h"
#include "results_file.h"
#include "timed_run.h"

int main(int argc, char** argv) {
  use_double_precision();
  const char* program_name = argc > 0 ? argv[0] : nullptr;
  return run_vant(stdin, stdout, program_name, RESULTS_FILE_NAME, timed_run, seconds_now);
}
