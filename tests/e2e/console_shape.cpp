// Reads the console of a run that reached the net figure, line by line in its fixed order.
#include "console_shape.h"

#include <cstdlib>
#include <string_view>

#include "expected_text.h"
#include "support.h"

namespace {
// A reading position in the console text.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : rest_(text) {}

  std::string_view rest() const { return rest_; }

  // Consumes text if the console continues with it.
  bool take(std::string_view text) {
    // A mismatch leaves the position untouched, so a caller can try one text and then another at
    // the same place.
    if (!rest_.starts_with(text)) return false;
    rest_.remove_prefix(text.size());
    return true;
  }

  // Consumes a run of c; returns its length.
  int take_run(char c) {
    size_t length = 0;
    while (length < rest_.size() && rest_[length] == c) ++length;
    rest_.remove_prefix(length);
    return static_cast<int>(length);
  }

  // Consumes decimal digits into value; false if there are none.
  bool take_number(long* value) {
    size_t length = 0;
    while (length < rest_.size() && rest_[length] >= '0' && rest_[length] <= '9') ++length;
    // Nothing is consumed on failure. Twelve digits, at most 999999999999, fit a 64-bit long, so
    // strtol cannot overflow there.
    if (length == 0 || length > 12) return false;
    *value = std::strtol(std::string(rest_.substr(0, length)).c_str(), nullptr, 10);
    rest_.remove_prefix(length);
    return true;
  }

  // Consumes a "%lf" figure: digits, a point and six digits, with an optional minus sign.
  bool take_fixed6(std::string* figure) {
    // An optional minus sign counts towards length but not as a digit: a lone "-" leaves length
    // equal to digits and is refused.
    size_t length = rest_.starts_with("-") ? 1 : 0;
    const size_t digits = length;
    while (length < rest_.size() && rest_[length] >= '0' && rest_[length] <= '9') ++length;
    if (length == digits || rest_.substr(length, 1) != ".") return false;
    // The point was just matched, so length + 1 is at most the size and substr cannot throw; near
    // the end it gives fewer than six characters, which the size check catches.
    const std::string_view decimals = rest_.substr(length + 1, 6);
    if (decimals.size() != 6 || decimals.find_first_not_of("0123456789") != std::string::npos) {
      return false;
    }
    *figure = std::string(rest_.substr(0, length + 7));
    // The point and six decimals make the 7: for "12.500000" length is 2 and 9 characters go.
    rest_.remove_prefix(length + 7);
    return true;
  }

 private:
  // A view, not a copy: the console string it was made from must outlive the cursor.
  std::string_view rest_;
};

::testing::AssertionResult departs(const Cursor& at, const char* expected) {
  return ::testing::AssertionFailure() << "expected " << expected << " where the console shows:\n"
                                       << at.rest().substr(0, 300);
}
}  // namespace

::testing::AssertionResult ran_to_net_figure(const RunOutcome& run, int exit_status,
                                             SweepReport* report, std::string* after_net) {
  if (!run.finished || run.exit_status != exit_status || !run.errors.empty()) {
    return ::testing::AssertionFailure()
           << "finished: " << run.finished << ", exit status " << run.exit_status << ", signal "
           << run.signal << ", standard error: " << run.errors << "\nconsole:\n"
           << run.console;
  }
  Cursor at(run.console);
  if (!at.take(banner_text())) return departs(at, "the banner");
  if (!at.take(MEMORY_PROMPT)) return departs(at, "the memory prompt");
  if (!at.take(PROBE_REPORT)) return departs(at, "the probe report");
  // An optional line: without it take consumes nothing, and the dots are read from the same place.
  report->memory_warning = at.take("Warning: Memory is not sufficient for > 0.8 second runs.\n");
  report->dots = at.take_run('.');
  if (report->dots == 0) return departs(at, "progress dots");
  if (at.take("\nThis run was memory limited at ")) {
    report->memory_limited = true;
    if (!at.take_number(&report->limited_count) || !at.take(" subintervals -> ") ||
        !at.take_number(&report->limited_bytes) || !at.take(" bytes\n")) {
      return departs(at, "the rest of the memory-limited line");
    }
  } else if (at.take("\nThis run was stopped by the user at ")) {
    report->stopped = true;
    if (!at.take_number(&report->stopped_count) || !at.take(" subintervals\n")) {
      return departs(at, "the rest of the stopped line");
    }
  }
  if (!at.take("\nDone with first pass. Now computing net ZELTS\n")) {
    return departs(at, "the end of the first pass");
  }
  // Each pass reads one stretch of marks and what ends it: a stop line, a forcing message or the
  // end of a named line. Without names, the marks of several counts may run together in one
  // stretch.
  for (;;) {
    // Many kernels at once: each count's marks on a line that names it, with the tries left.
    const bool named = at.take("Re-timing ");
    long count = 0;
    if (named) {
      if (!at.take_number(&count) || !at.take(" subintervals, at most 999 tries: ")) {
        return departs(at, "the rest of a re-timing line's start");
      }
      report->retimed.push_back(count);
    }
    // An unnamed stretch is a single run of marks. On a named line with 12 tries, the first run
    // brings made to 10 and the note must say 989; the second brings it to 12 and ends the loop.
    // With exactly 10 tries the second run is empty, which ends the loop although made is still a
    // multiple of ten.
    for (int made = 0;;) {
      const int marks = at.take_run('#');
      made += marks;
      // A count whose tries end on a tenth mark has its note of the tries left as its last word.
      if (!named || marks == 0 || made % 10 != 0) {
        // Adds to the report, as the push_back calls do, so the caller must pass a fresh one.
        report->retimings += made;
        break;
      }
      long left = 0;
      if (!at.take(" ") || !at.take_number(&left) || left != 999 - made || !at.take(" left ")) {
        return departs(at, "the tries left after every tenth mark");
      }
    }
    // The stop line is accepted once; a second one would fail as a departure from the net figure
    // line.
    if (!report->retiming_stopped && at.take(" Re-timing stopped by the user at ")) {
      report->retiming_stopped = true;
      // Counts forced after the stop may lack their full tries, so the number forced so far is
      // kept for the check at the end.
      report->forced_before_stop = report->forced.size();
      if (!at.take_number(&report->retiming_stopped_count) || !at.take(" subintervals\n")) {
        return departs(at, "the rest of the stopped re-timing line");
      }
    }
    if (!at.take(" Forcing a time for ")) {
      // After a stop this newline is left alone, since the stop line took its own and the next one
      // begins the net figure line.
      if (named && !report->retiming_stopped && at.take("\n")) continue;  // the count's line ends
      break;
    }
    if (!at.take_number(&count) || !at.take(" subintervals\n")) {
      return departs(at, "the rest of a forcing message");
    }
    report->forced.push_back(count);
  }
  if (!report->retiming_stopped) report->forced_before_stop = report->forced.size();
  if (!at.take("\nFinished with ") || !at.take_fixed6(&report->net_zelts) ||
      !at.take(" net ZELTs\n")) {
    return departs(at, "the net figure line");
  }
  // A lower bound over the whole pass, since marks are not tied to counts here: two counts forced
  // before any stop need at least 1998 marks.
  if (static_cast<size_t>(report->retimings) < 999 * report->forced_before_stop) {
    return ::testing::AssertionFailure() << "a count was forced after fewer than 999 re-timings";
  }
  *after_net = std::string(at.rest());
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult results_of_cut_sweep(const std::string& bytes, const SweepReport& report,
                                                ResultsContent* results) {
  if (::testing::AssertionResult read = read_results(bytes, results); !read) return read;
  const std::vector<DataLine>& data = results->data;
  if (data.empty()) return ::testing::AssertionFailure() << "no data lines";
  if (::testing::AssertionResult consistent = data_lines_consistent(data); !consistent) {
    return consistent;
  }
  const auto stored = static_cast<long>(data.size());
  // One count more than the file holds: the one that was refused or stopped and so has no data
  // line.
  const long next_count = sweep_counts(data.size() + 1).back();
  // The data lines run from the last count down to the first, so the front one is the largest
  // stored.
  const long last_count = static_cast<long>(data.front().subintervals);
  if (report.stopped) {
    if (report.stopped_count != next_count) {
      return ::testing::AssertionFailure() << "expected the stopped line for count " << next_count
                                           << "; it names " << report.stopped_count;
    }
  } else if (!report.memory_limited || report.limited_count != next_count ||
             report.limited_bytes != 84 * last_count) {
    return ::testing::AssertionFailure()
           << "expected the memory-limited line for count " << next_count << " and "
           << 84 * last_count << " bytes; memory limited: " << report.memory_limited << " at "
           << report.limited_count << " -> " << report.limited_bytes;
  }
  // With 19 stored counts there must be 20 dots.
  if (report.dots != stored + 1) {
    return ::testing::AssertionFailure() << report.dots << " dots for " << stored
                                         << " stored counts and the one that ended the sweep";
  }
  for (const long count : report.forced) {
    // The successor of line i is line i - 1. The search starts at 1 because the front line has no
    // successor; a forced count that is the front one, or is absent, runs i to the end and fails.
    size_t i = 1;
    while (i < data.size() && data[i].subintervals != static_cast<double>(count)) ++i;
    if (i == data.size() || data[i].time != data[i - 1].time) {
      return ::testing::AssertionFailure()
             << "forced count " << count << " does not carry its successor's time";
    }
  }
  return ::testing::AssertionSuccess();
}
