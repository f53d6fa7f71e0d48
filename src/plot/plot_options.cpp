// The command line of vant-plot: what to write, where, and from which files.
#include "plot_options.h"

#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "option_reader.h"
#include "terminal_text.h"

namespace {
// Turns the command line into a PlotOptions in two passes. read_options walks the words against
// PLOT_OPTIONS and calls back into apply_value for an option with a value and apply_flag for one
// without, both of which write through an untyped record pointer. check_combination then judges
// the finished set, since a conflict can depend on options given in either order. A refusal at any
// stage travels back as false with its text in *message.
constexpr ValueOption OUTPUT_OPTION = {"-o", "--output"};
constexpr ValueOption AXIS_OPTION = {nullptr, "--x"};
constexpr ValueOption CACHE_OPTION = {nullptr, "--cache"};
constexpr ValueOption SCALE_OPTION = {nullptr, "--scale"};
constexpr const ValueOption* VALUE_OPTIONS[] = {&OUTPUT_OPTION, &AXIS_OPTION, &CACHE_OPTION,
                                                &SCALE_OPTION};

// Writes the message and returns false, so callers can write `return refuse(...)`.
bool refuse(std::string* message, std::string text) {
  *message = std::move(text);
  return false;
}

// Applies the value of one option to the PlotOptions at record; false with *message when the
// value is refused.
bool apply_value(void* record, const ValueOption* option, const char* value, std::string* message) {
  PlotOptions* options = static_cast<PlotOptions*>(record);
  // Options are told apart by address, not spelling, so the pointer must be one of the entries in
  // VALUE_OPTIONS. The last branch takes whatever is left as --cache: a new value option needs its
  // own branch above it.
  if (option == &OUTPUT_OPTION) {
    if (value[0] == '\0') return refuse(message, "-o needs a file name");
    options->output = value;
  } else if (option == &AXIS_OPTION) {
    if (std::strcmp(value, "memory") == 0) {
      options->axis = AXIS_MEMORY;
    } else if (std::strcmp(value, "time") == 0) {
      options->axis = AXIS_TIME;
    } else {
      return refuse(message, "--x takes memory or time, not " +
                                 quoted_terminal_text(value, SHOWN_ARGUMENT_BYTES));
    }
  } else if (option == &SCALE_OPTION) {
    if (read_value_scale(value, &options->scale)) return true;
    return refuse(message, "--scale takes linear, log, normalised or auto, not " +
                               quoted_terminal_text(value, SHOWN_ARGUMENT_BYTES));
  } else if (std::strcmp(value, "auto") == 0) {
    // The last --cache wins: "--cache L1=48K --cache auto" ends with an empty list and cache_auto
    // set, the reverse order with the list and cache_auto cleared.
    options->cache_auto = true;
    options->caches.count = 0;
  } else {
    options->cache_auto = false;
    if (!parse_cache_list(value, &options->caches)) {
      return refuse(message, "--cache takes auto or NAME=SIZE,... such as L1=48K,L2=1M (at most " +
                                 std::to_string(CACHE_CAPACITY) + "), not " +
                                 quoted_terminal_text(value, SHOWN_ARGUMENT_BYTES));
    }
  }
  return true;
}

// Applies --csv, --json or --with-personal to the PlotOptions at record.
FlagOutcome apply_flag(void* record, const char* word, std::string* message) {
  PlotOptions* options = static_cast<PlotOptions*>(record);
  if (std::strcmp(word, "--with-personal") == 0) {
    options->with_personal = true;
    return FLAG_TAKEN;
  }
  if (std::strcmp(word, "--csv") != 0 && std::strcmp(word, "--json") != 0) return FLAG_UNKNOWN;
  // Only --csv and --json get this far, so the first letter after the dashes decides.
  const OutputKind kind = word[2] == 'c' ? OUTPUT_CSV : OUTPUT_JSON;
  // OUTPUT_CHART here means that no format has been chosen yet. Repeating --csv is accepted; --csv
  // followed by --json is refused.
  if (options->kind != OUTPUT_CHART && options->kind != kind) {
    *message = "--csv and --json exclude each other";
    return FLAG_REFUSED;
  }
  options->kind = kind;
  return FLAG_TAKEN;
}

constexpr OptionTable PLOT_OPTIONS = {VALUE_OPTIONS, std::size(VALUE_OPTIONS), apply_value,
                                      apply_flag};

// The checks that need the whole command line.
bool check_combination(const PlotOptions* options, std::string* message) {
  if (options->files.empty()) return refuse(message, "no results file given");
  const bool caches = options->cache_auto || options->caches.count > 0;
  if (caches && options->kind != OUTPUT_CHART) {
    return refuse(message, "--cache marks the chart; it has no place in --csv or --json");
  }
  // An explicit "--scale auto" looks the same as no --scale, so it passes together with --csv.
  if (options->scale != SCALE_AUTO && options->kind != OUTPUT_CHART) {
    return refuse(message, "--scale shapes the chart; it has no place in --csv or --json");
  }
  if (caches && options->axis != AXIS_MEMORY) {
    return refuse(message, "--cache needs the memory axis, not --x time");
  }
  return true;
}
}  // namespace

bool parse_options(int argc, char** argv, PlotOptions* options, std::string* message) {
  *options = PlotOptions{};
  HelpOrVersion asked = ASKS_NEITHER;
  if (!read_options(argc, argv, PLOT_OPTIONS, options, &options->files, &asked, message)) {
    return false;
  }
  options->help = asked == ASKS_HELP;
  options->version = asked == ASKS_VERSION;
  // Help and version skip the combination check; otherwise "--help" alone would be refused for
  // naming no file.
  return asked != ASKS_NEITHER || check_combination(options, message);
}
