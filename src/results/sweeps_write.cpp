// The sweeps file's text from its record, its path beside a results file, and their match.
#include <charconv>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "sweep_median.h"
#include "sweeps_file.h"
#include "sweeps_lines.h"

namespace {
// Appends the printf text of format to out.
void append(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append(std::string* out, const char* format, ...) {
  char line[512];  // every piece is a short line: settings are cut to SWEEPS_SETTING_LIMIT
  va_list arguments;
  va_start(arguments, format);
  // A piece longer than 511 bytes is cut to fit the buffer, so long text goes out in several calls
  // instead of one.
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  *out += line;
}

// Appends the shortest text that reads back as value to the bit, then end.
void append_shortest(std::string* out, double value, char end) {
  char text[32];  // the longest double, "-2.2250738585072014e-308", is 24 bytes
  // With no precision given, to_chars picks the shortest digits that round-trip, so 0.1 is written
  // as "0.1". It adds no terminating null, which is why the append stops at written.ptr.
  const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  out->append(text, written.ptr);
  *out += end;
}

// A setting as written: its first SWEEPS_SETTING_LIMIT bytes, other than printable ASCII as '?'.
std::string setting_text(const std::string& value) {
  std::string text = value.substr(0, SWEEPS_SETTING_LIMIT);
  for (char& c : text) {
    // Where char is signed, bytes from 0x80 up are negative and the first test catches them; where
    // it is unsigned, the second does. A line feed also becomes '?', so a setting cannot break its
    // '#' line in two.
    if (c < 0x20 || c > 0x7E) c = '?';
  }
  return text.empty() ? SWEEPS_UNKNOWN : text;
}

// One sweep's '#' line.
void append_sweep(std::string* out, int32_t number, const SweepsSweep& sweep) {
  // The line is built in pieces because steal, load and throttling can each be unknown on their
  // own. Their labels are written either way, so the line keeps one shape.
  append(out, "%s%d: net %.6f ZELTS, %.3f seconds, steal ", SWEEP_LINE_LABEL, number,
         sweep.net_zelts, sweep.seconds);
  const SweepConditions& during = sweep.during;
  if (during.steal_known)
    append(out, STEAL_FORMAT, during.steal_percent);
  else
    *out += CONDITION_UNKNOWN;
  *out += ", load ";
  if (during.load_known)
    append(out, LOAD_FORMAT, during.busy_processors, during.processors);
  else
    *out += CONDITION_UNKNOWN;
  *out += ", throttling ";
  if (during.throttle_known)
    append(out, THROTTLE_FORMAT, static_cast<long long>(during.throttle_events));
  else
    *out += CONDITION_UNKNOWN;
  *out += '\n';
}
}  // namespace

std::string sweeps_file_text(const SweepsFile& file) {
  std::string out;
  // The version is the constant, not file.version, since this code writes only that format.
  append(&out, "%s%d\n", SWEEPS_KEYS[KEY_VERSION], SWEEPS_FORMAT_VERSION);
  append(&out, "%s%" PRIu64 "\n", SWEEPS_KEYS[KEY_SEED], file.seed);
  // Taken from the vector, so the number agrees with the sweep lines written below.
  append(&out, "%s%zu\n", SWEEPS_KEYS[KEY_SWEEPS], file.sweeps.size());
  append(&out, "%s%d\n", SWEEPS_KEYS[KEY_COPIES], file.copies);
  append(&out, "%s%d\n", SWEEPS_KEYS[KEY_RANKS], file.ranks);
  append(&out, "%s%s\n", SWEEPS_KEYS[KEY_PROCESSES],
         file.own_processes ? PROCESSES_OWN : PROCESSES_SHARED);
  // The flag decides, not the number: memory_limit is read only when memory_limited is set.
  if (file.memory_limited) {
    append(&out, "%s%" PRIu64 " bytes\n", SWEEPS_KEYS[KEY_MEMORY], file.memory_limit);
  } else {
    append(&out, "%s%s\n", SWEEPS_KEYS[KEY_MEMORY], MEMORY_NONE);
  }
  append(&out, "%s%d subintervals, ", SWEEPS_KEYS[KEY_CALIBRATION], file.calibration_count);
  append_shortest(&out, file.calibration_seconds, ' ');
  out += "seconds per call\n";
  out += SWEEPS_KEYS[KEY_CACHES];
  // Without a source the caches are left out, even if file.caches holds some.
  if (file.cache_source.empty()) {
    out += SWEEPS_UNKNOWN;
  } else {
    out += file.cache_source;
    for (const SweepsCache& cache : file.caches) {
      // The leading space parts the entries, as in "hwloc L1=32768 L2=1048576".
      append(&out, " %s=%" PRId64, cache.name.c_str(), cache.bytes);
    }
  }
  out += '\n';
  append(&out, "%s%s\n", SWEEPS_KEYS[KEY_HUGE_PAGES], setting_text(file.huge_pages).c_str());
  append(&out, "%s%s\n", SWEEPS_KEYS[KEY_DEFRAG], setting_text(file.huge_page_defrag).c_str());
  append(&out, "%s%s\n", SWEEPS_KEYS[KEY_RANDOMISATION], setting_text(file.randomisation).c_str());
  for (size_t i = 0; i < file.sweeps.size(); ++i) {
    append_sweep(&out, static_cast<int32_t>(i + 1), file.sweeps[i]);
  }
  out += SWEEPS_CSV_HEADER;
  out += '\n';
  // Nothing is sorted or checked here: the caller must supply the trials in the order the strict
  // reader demands.
  for (const SweepsTrial& t : file.trials) {
    append(&out, "%d,%d,%d,%d,%d,%d,", t.sweep, t.position, t.subintervals, t.repetitions, t.timing,
           t.trial);
    append_shortest(&out, t.seconds_per_call, ',');
    append_shortest(&out, t.settled_seconds_per_call, ',');
    append_shortest(&out, t.settled_zelts, '\n');
  }
  return out;
}

std::string sweeps_path_beside(const std::string& results_path) {
  const size_t slash = results_path.rfind('/');
  // The slash stays with the folder: "runs/a.txt" gives "runs/VANT.sweeps", and a bare "a.txt"
  // gives "VANT.sweeps".
  const std::string folder = slash == std::string::npos ? "" : results_path.substr(0, slash + 1);
  return folder + SWEEPS_FILE_NAME;
}

bool sweeps_match_results(const SweepsFile& file, const ResultsData& results, std::string* why) {
  const size_t points = results.points.size();
  // The loop below indexes both lists by the same i, so their sizes must agree first.
  if (points != file.counts.size()) {
    *why = "the results file has " + std::to_string(points) + " data lines, the sweeps file " +
           std::to_string(file.counts.size()) + " counts";
    return false;
  }
  for (size_t i = 0; i < points; ++i) {
    // counts rises while the points fall, so with three points i = 0 pairs counts[0] with
    // points[2].
    const DataPoint& point = results.points[points - 1 - i];  // data lines fall in count
    const int32_t count = file.counts[i];
    std::vector<double> times;
    // Relies on the fields the reader derives: each sweep needs a settled time for every count.
    for (const SweepsSweep& sweep : file.sweeps) times.push_back(sweep.settled_seconds[i]);
    char median[64];
    char written[64];
    std::snprintf(median, sizeof median, MEDIAN_TIME_FORMAT, median_of(times));
    // Both times go through the same format and are compared as text, because the data line kept
    // only ten decimals: a median of 0.00123456789012 matches a line's 0.0012345679.
    std::snprintf(written, sizeof written, MEDIAN_TIME_FORMAT, point.time);
    if (point.subintervals != count || std::string(median) != written) {
      *why = "the results file's line for " + std::to_string(count) +
             " subintervals is not the sweeps' median";
      return false;
    }
  }
  return true;
}
