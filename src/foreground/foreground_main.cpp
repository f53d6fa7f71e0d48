// run-foreground PROGRAM [ARGUMENT...]: runs the program as the terminal's foreground job, so
// that Ctrl-C reaches it alone, and ends with its status; without a terminal it simply runs it.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "foreground.h"

namespace {
constexpr int EXIT_USAGE = 2;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: run-foreground PROGRAM [ARGUMENT...]\n", stderr);
    return EXIT_USAGE;
  }
  const int terminal = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal >= 0 && holds_terminal(terminal)) return run_in_foreground(terminal, argv + 1);
  // No terminal, or started in the background: nothing typed reaches this group, so the
  // program simply takes this process's place.
  return become(argv + 1);
}
