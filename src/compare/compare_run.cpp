// vant-compare's run: its help, its files read and compared, the report in the form asked.
#include "compare_run.h"

#include <string>
#include <vector>

#include "compare_options.h"
#include "compare_report.h"
#include "program_lines.h"

namespace {
// Used for the usage error and the version; the help text spells the name out itself, so a new
// name goes in both.
constexpr const char* PROGRAM = "vant-compare";

constexpr const char* HELP =
    "Usage: vant-compare [OPTION]... FILE1 FILE2 [FILE]...\n"
    "Compare VANT results files with the first: per level of the machine and per count,\n"
    "the ratio of ZELTS to the first file's, with a 95 % interval, and whether the\n"
    "difference is real (a rank test across the sweeps, Holm-corrected; '~' where not).\n"
    "A file of one sweep gives ratios only: no significance can be given.\n"
    "\n"
    "      --cache LIST    name the levels by these cache sizes, e.g. L1=48K,L2=1M,L3=32M\n"
    "      --cache auto    name them by this machine's caches (hwloc, else sysfs or sysconf)\n"
    "      --csv           write the rows as CSV\n"
    "      --json          write the report as JSON\n"
    "  -h, --help          print this help and exit\n"
    "  -V, --version       print the version and exit\n"
    "\n"
    "Exit status: 0 on success, 2 for a usage error or a results file that cannot be\n"
    "read or is malformed.\n";
}  // namespace

// Settles the options first, then the files, then the caches, because each step relies on the one
// before. Usage errors and unreadable files both return COMPARE_BAD_INPUT before any report is
// written to out.
int run_compare(int argc, char** argv, FILE* out, FILE* err, CacheProbeFn probe) {
  CompareOptions options;
  std::string message;
  if (!parse_compare_options(argc, argv, &options, &message)) {
    print_usage_error(err, ProgramName{PROGRAM, TRY_HELP_ON_NEXT_LINE}, message);
    return COMPARE_BAD_INPUT;
  }
  // Help and version must return before the files are touched: the list may then be empty, and the
  // code below reads files[0].
  if (options.help) {
    std::fputs(HELP, out);
    return COMPARE_OK;
  }
  if (options.version) {
    print_version(out, PROGRAM);
    return COMPARE_OK;
  }
  // Sized once and not grown later, as the report points into it.
  std::vector<CompareFile> files(options.files.size());
  bool all_good = true;
  // Goes on after a bad file, so one run names every bad file, each on its own line.
  for (size_t i = 0; i < files.size(); ++i) {
    if (!load_compare_file(options.files[i], &files[i], &message)) {
      std::fprintf(err, "%s\n", message.c_str());
      all_good = false;
    }
  }
  if (!all_good) return COMPARE_BAD_INPUT;
  // A failed probe leaves the levels without cache sizes; it does not fall back to the first
  // file's caches, which serve only when --cache auto was not given.
  if (options.cache_auto && probe(&options.caches) == nullptr) options.caches.count = 0;
  // Without --cache, the caches the first file's sweeps file lists.
  if (!options.cache_auto && options.caches.count == 0) options.caches = files[0].caches;
  // options.caches must be final here: the report keeps its address and matches the levels with it
  // at once.
  const CompareReport report =
      compare_files(files.data(), static_cast<int32_t>(files.size()), &options.caches);
  switch (options.output) {
    case COMPARE_TEXT:
      write_compare_text(out, report);
      break;
    case COMPARE_CSV:
      write_compare_csv(out, report);
      break;
    case COMPARE_JSON:
      write_compare_json(out, report);
      break;
  }
  return COMPARE_OK;
}
