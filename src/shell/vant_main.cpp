// The entry point of vant: its shell on the real streams.
#include <cstdio>

#include "standard_streams.h"
#include "vant_shell.h"

int main(int argc, char** argv) {
  if (!open_standard_streams()) return 1;  // the results file could take the console's place
  return run_program(argc, argv, &VANT_SHELL, stdout, stderr);
}
