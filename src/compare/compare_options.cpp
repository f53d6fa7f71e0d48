// Reading vant-compare's command line with the one option reader.
#include "compare_options.h"

#include <cstring>
#include <iterator>

#include "cache_sizes.h"
#include "option_reader.h"
#include "terminal_text.h"

namespace {
// Describes the program's options as a table of one value option and two flags, and lets
// read_options walk the command line with it. The reader hands the CompareOptions back to the
// callbacks as an untyped record, which they cast back and fill. Checks that need the whole line
// come after the reading.
constexpr ValueOption CACHE_OPTION = {nullptr, "--cache"};
constexpr const ValueOption* VALUE_OPTIONS[] = {&CACHE_OPTION};

bool apply_value(void* record, const ValueOption*, const char* value, std::string* message) {
  CompareOptions* options = static_cast<CompareOptions*>(record);
  options->cache_auto = std::strcmp(value, "auto") == 0;
  // Cleared first, so a later --cache replaces the list of an earlier one.
  options->caches.count = 0;
  if (options->cache_auto || parse_cache_list(value, &options->caches)) return true;
  *message = "--cache takes auto or NAME=SIZE,... such as L1=48K,L2=1M (at most " +
             std::to_string(CACHE_CAPACITY) + "), not " +
             quoted_terminal_text(value, SHOWN_ARGUMENT_BYTES);
  return false;
}

FlagOutcome apply_flag(void* record, const char* word, std::string* message) {
  CompareOptions* options = static_cast<CompareOptions*>(record);
  if (std::strcmp(word, "--csv") != 0 && std::strcmp(word, "--json") != 0) return FLAG_UNKNOWN;
  const CompareOutput output = word[2] == 'c' ? COMPARE_CSV : COMPARE_JSON;
  // Repeating the same flag is accepted; only a different format already chosen is refused.
  if (options->output != COMPARE_TEXT && options->output != output) {
    *message = "--csv and --json exclude each other";
    return FLAG_REFUSED;
  }
  options->output = output;
  return FLAG_TAKEN;
}

constexpr OptionTable COMPARE_OPTIONS = {VALUE_OPTIONS, std::size(VALUE_OPTIONS), apply_value,
                                         apply_flag};
}  // namespace

bool parse_compare_options(int argc, char** argv, CompareOptions* options, std::string* message) {
  *options = CompareOptions{};
  HelpOrVersion asked = ASKS_NEITHER;
  if (!read_options(argc, argv, COMPARE_OPTIONS, options, &options->files, &asked, message)) {
    return false;
  }
  options->help = asked == ASKS_HELP;
  options->version = asked == ASKS_VERSION;
  // Help and version end the reading early, perhaps before any file was met, so the count is
  // checked only when neither was asked for.
  if (asked == ASKS_NEITHER && options->files.size() < 2) {
    *message = "give at least two results files: the first, then each to compare with it";
    return false;
  }
  return true;
}
