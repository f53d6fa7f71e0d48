// The entry point of vant-plot: the real streams and this machine's caches.
#include <cstdio>

#include "plot_run.h"

int main(int argc, char** argv) {
  return run_plot(argc, argv, stdout, stderr, probe_machine_caches);
}
