// The entry point of vant-plot: the real streams and this machine's caches.
#include <cstdio>

#include "plot_run.h"
#include "standard_streams.h"

int main(int argc, char** argv) {
  // Before anything opens a file: the chart's temporary file must never take the console's place.
  if (!open_standard_streams()) return PLOT_WRITE_FAILED;
  return run_plot(argc, argv, stdout, stderr, probe_machine_caches);
}
