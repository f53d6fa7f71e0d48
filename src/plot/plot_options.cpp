// The command line of vant-plot: what to write, where, and from which files.
#include "plot_options.h"

#include <cstring>
#include <string>
#include <utility>

#include "command_line.h"
#include "program_lines.h"
#include "terminal_text.h"

namespace {
constexpr ValueOption OUTPUT_OPTION = {"-o", "--output"};
constexpr ValueOption AXIS_OPTION = {nullptr, "--x"};
constexpr ValueOption CACHE_OPTION = {nullptr, "--cache"};
constexpr const ValueOption* VALUE_OPTIONS[] = {&OUTPUT_OPTION, &AXIS_OPTION, &CACHE_OPTION};

// Writes the message and returns false, so callers can write `return refuse(...)`.
bool refuse(std::string* message, std::string text) {
  *message = std::move(text);
  return false;
}

// Applies the value of one option; false with *message when the value is refused.
bool apply_value(const ValueOption* option, const char* value, PlotOptions* options,
                 std::string* message) {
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
  } else if (std::strcmp(value, "auto") == 0) {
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

// Reads one option word other than help and version; false with *message when it is refused.
bool read_option(CommandLine* line, const char* word, PlotOptions* options, std::string* message) {
  if (std::strcmp(word, "--csv") == 0 || std::strcmp(word, "--json") == 0) {
    const OutputKind kind = word[2] == 'c' ? OUTPUT_CSV : OUTPUT_JSON;
    if (options->kind != OUTPUT_CHART && options->kind != kind) {
      return refuse(message, "--csv and --json exclude each other");
    }
    options->kind = kind;
    return true;
  }
  for (const ValueOption* option : VALUE_OPTIONS) {
    const char* value = nullptr;
    switch (take_value(line, word, *option, &value)) {
      case VALUE_NOT_NAMED:
        continue;
      case VALUE_MISSING:
        return refuse(message, value_missing(word));
      case VALUE_TAKEN:
        return apply_value(option, value, options, message);
    }
  }
  return refuse(message, unknown_word(word));
}

// The checks that need the whole command line.
bool check_combination(const PlotOptions* options, std::string* message) {
  if (options->files.empty()) return refuse(message, "no results file given");
  const bool caches = options->cache_auto || options->caches.count > 0;
  if (caches && options->kind != OUTPUT_CHART) {
    return refuse(message, "--cache marks the chart; it has no place in --csv or --json");
  }
  if (caches && options->axis != AXIS_MEMORY) {
    return refuse(message, "--cache needs the memory axis, not --x time");
  }
  return true;
}
}  // namespace

bool parse_options(int argc, char** argv, PlotOptions* options, std::string* message) {
  *options = PlotOptions{};
  CommandLine line = command_line(argc, argv);
  const char* word = nullptr;
  WordKind kind = WORD_OPERAND;
  while (next_word(&line, &word, &kind)) {
    if (kind == WORD_OPERAND) {
      options->files.push_back(word);
    } else if (kind == WORD_OPTION) {
      const HelpOrVersion asked = help_or_version(word);
      if (asked != ASKS_NEITHER) {
        options->help = asked == ASKS_HELP;
        options->version = asked == ASKS_VERSION;
        return true;
      }
      if (!read_option(&line, word, options, message)) return false;
    }
  }
  return check_combination(options, message);
}
