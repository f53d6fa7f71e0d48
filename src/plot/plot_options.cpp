// The command line of vant-plot: what to write, where, and from which files.
#include "plot_options.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "terminal_text.h"

namespace {
bool refuse(char* message, size_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// An argument as a message quotes it: escaped, and cut when long.
std::string shown(const char* argument) {
  return terminal_text(argument, SHOWN_ARGUMENT_BYTES);
}

// Writes the message and returns false, so callers can write `return refuse(...)`.
bool refuse(char* message, size_t capacity, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, capacity, format, arguments);
  va_end(arguments);
  return false;
}

// Matches argv[*index] against a value-taking option ("-o", "--output"); on a match sets
// *value from "--name=value" or from the next argument and moves *index past what it used.
// Returns 1 on a match, 0 on none, -1 when the value is missing.
int take_value(int argc, char** argv, int* index, const char* short_name, const char* long_name,
               const char** value) {
  const char* argument = argv[*index];
  const size_t long_length = std::strlen(long_name);
  if (std::strncmp(argument, long_name, long_length) == 0 && argument[long_length] == '=') {
    *value = argument + long_length + 1;
    return 1;
  }
  const bool named = std::strcmp(argument, long_name) == 0 ||
                     (short_name != nullptr && std::strcmp(argument, short_name) == 0);
  if (!named) return 0;
  if (*index + 1 >= argc) return -1;
  *value = argv[++*index];
  return 1;
}

struct ValueOption {
  const char* short_name;
  const char* long_name;
};
constexpr ValueOption OUTPUT_OPTION = {"-o", "--output"};
constexpr ValueOption AXIS_OPTION = {nullptr, "--x"};
constexpr ValueOption CACHE_OPTION = {nullptr, "--cache"};

bool apply_value(const ValueOption* option, const char* value, PlotOptions* options, char* message,
                 size_t capacity) {
  if (option == &OUTPUT_OPTION) {
    if (value[0] == '\0') return refuse(message, capacity, "-o needs a file name");
    options->output = value;
  } else if (option == &AXIS_OPTION) {
    if (std::strcmp(value, "memory") == 0) {
      options->axis = AXIS_MEMORY;
    } else if (std::strcmp(value, "time") == 0) {
      options->axis = AXIS_TIME;
    } else {
      return refuse(message, capacity, "--x takes memory or time, not '%s'", shown(value).c_str());
    }
  } else if (std::strcmp(value, "auto") == 0) {
    options->cache_auto = true;
    options->caches.count = 0;
  } else {
    options->cache_auto = false;
    if (!parse_cache_list(value, &options->caches)) {
      return refuse(message, capacity,
                    "--cache takes auto or NAME=SIZE,... such as L1=48K,L2=1M (at most %d), "
                    "not '%s'",
                    CACHE_CAPACITY, shown(value).c_str());
    }
  }
  return true;
}

// The checks that need the whole command line.
bool check_combination(const PlotOptions* options, char* message, size_t capacity) {
  if (options->files.empty()) return refuse(message, capacity, "no results file given");
  const bool caches = options->cache_auto || options->caches.count > 0;
  if (caches && options->kind != OUTPUT_CHART) {
    return refuse(message, capacity, "--cache marks the chart; it has no place in --csv or --json");
  }
  if (caches && options->axis != AXIS_MEMORY) {
    return refuse(message, capacity, "--cache needs the memory axis, not --x time");
  }
  return true;
}
}  // namespace

bool parse_options(int argc, char** argv, PlotOptions* options, char* message, size_t capacity) {
  *options = PlotOptions{};
  bool files_only = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    const bool is_option = !files_only && argument[0] == '-' && argument[1] != '\0';
    if (!is_option) {
      options->files.push_back(argument);
      continue;
    }
    if (std::strcmp(argument, "--") == 0) {
      files_only = true;
    } else if (std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0) {
      options->help = true;
      return true;
    } else if (std::strcmp(argument, "-V") == 0 || std::strcmp(argument, "--version") == 0) {
      options->version = true;
      return true;
    } else if (std::strcmp(argument, "--csv") == 0 || std::strcmp(argument, "--json") == 0) {
      const OutputKind kind = argument[2] == 'c' ? OUTPUT_CSV : OUTPUT_JSON;
      if (options->kind != OUTPUT_CHART && options->kind != kind) {
        return refuse(message, capacity, "--csv and --json exclude each other");
      }
      options->kind = kind;
    } else {
      bool matched = false;
      for (const ValueOption* option : {&OUTPUT_OPTION, &AXIS_OPTION, &CACHE_OPTION}) {
        const char* value = nullptr;
        const int taken = take_value(argc, argv, &i, option->short_name, option->long_name, &value);
        if (taken < 0) return refuse(message, capacity, "%s needs a value", argument);
        if (taken == 0) continue;
        if (!apply_value(option, value, options, message, capacity)) return false;
        matched = true;
        break;
      }
      if (!matched)
        return refuse(message, capacity, "unknown option '%s'", shown(argument).c_str());
    }
  }
  return check_combination(options, message, capacity);
}
