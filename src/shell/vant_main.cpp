// The entry point of vant: its shell on the real streams.
#include <cstdio>
#include <cstring>

#include "standard_streams.h"
#include "sweep_protocol.h"
#include "vant_shell.h"

int main(int argc, char** argv) {
  if (!open_standard_streams()) return 1;  // the results file could take the console's place
  if (argc == 2 && std::strcmp(argv[1], SWEEP_WORKER_OPTION) == 0) return run_sweep_worker();
  return run_program(argc, argv, &VANT_SHELL, stdout, stderr);
}
