// The entry point of vant: its shell on the real streams.
#include <cstdio>

#include "vant_shell.h"

int main(int argc, char** argv) {
  return run_program(argc, argv, &VANT_SHELL, stdout, stderr);
}
