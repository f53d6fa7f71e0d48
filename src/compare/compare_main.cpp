// The entry point of vant-compare: the real streams and this machine's caches.
#include <cstdio>

#include "compare_run.h"
#include "standard_streams.h"

int main(int argc, char** argv) {
  if (!open_standard_streams()) return COMPARE_BAD_INPUT;
  return run_compare(argc, argv, stdout, stderr, probe_machine_caches);
}
