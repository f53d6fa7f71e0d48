// The command line of vant-mpi: parsing it and the texts printed for it.
#include "mpi_options.h"

#include <cstdio>
#include <cstring>

namespace {
// The limit of 4096 is plain text here and again in print_mpi_bad_argument, so a change to it has
// to reach both.
constexpr const char* USAGE =
    "Usage: mpirun -np R [--hostfile H] vant-mpi [--copies P | --copies all]\n"
    "       [-h | --help] [-V | --version]\n"
    "\n"
    "vant-mpi runs VANT's measurement on every rank of an MPI job at once, P copies per rank,\n"
    "and reports the job as one machine: each rate is R x P copies' work over the time of the\n"
    "slowest rank. Rank 0 holds the dialogue and writes VANT.results; the other ranks print\n"
    "nothing. The memory limit asked for applies to each rank.\n"
    "\n"
    "Options:\n"
    "  --copies P     copies of the kernel per rank, one thread each (1 to 4096; default 1),\n"
    "                 or 'all' for one per core the rank may use. A rank's copies are bound\n"
    "                 inside the hardware threads mpirun bound it to (see its --bind-to),\n"
    "                 shared out with the ranks of its host bound to the same ones; more\n"
    "                 copies than those threads are refused.\n"
    "  -h, --help     print this text and exit\n"
    "  -V, --version  print the version and exit\n";
}  // namespace

MpiOptions parse_mpi_options(int argc, char* const* argv) {
  MpiOptions options{ACTION_RUN, nullptr, false, 1};
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    // A help or version word does not end the scan, so a bad argument after it still turns the
    // result into ACTION_BAD_ARGUMENT.
    if (read_help_or_version(word, &options.action)) continue;
    if (std::strcmp(word, "--copies") == 0) {
      // Taking the value advances i, so the next word is never read as an option: "--copies -h"
      // makes "-h" the value. As the last word, --copies leaves value null.
      const char* value = i + 1 < argc ? argv[++i] : nullptr;
      // When --copies is repeated, the last good value stands. Only negative results are refused,
      // so the count that means "all" must not be negative.
      options.copies = value != nullptr ? copies_value(value) : -1;
      if (options.copies < 0) return MpiOptions{ACTION_BAD_ARGUMENT, value, true, 1};
    } else {
      return MpiOptions{ACTION_BAD_ARGUMENT, word, false, 0};
    }
  }
  return options;
}

void print_mpi_bad_argument(FILE* err, const MpiOptions& options) {
  // A missing value has no word to quote, so it gets its own line and returns before the null
  // pointer could reach print_escaped.
  if (options.bad_copies && options.bad_argument == nullptr) {
    std::fputs("vant-mpi: --copies needs a value; see 'vant-mpi --help'\n", err);
    return;
  }
  // This part ends in an opening quote, which the text after the escaped word closes.
  std::fputs(options.bad_copies
                 ? "vant-mpi: --copies takes a whole number from 1 to 4096 or 'all', not '"
                 : "vant-mpi: unknown argument '",
             err);
  print_escaped(err, options.bad_argument);
  std::fputs("'; see 'vant-mpi --help'\n", err);
}

void print_mpi_usage(FILE* out) {
  std::fputs(USAGE, out);
}
