// The strict reader of the sweeps file: its '#' lines, its rows, and how the rows fit together.
#include "sweeps_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "small_file.h"
#include "sweeps_lines.h"
#include "terminal_text.h"
#include "text_lines.h"

namespace {
// What is left of a line to read, and the line's number for a refusal.
struct Cursor {
  // Both pointers lead into the caller's buffer, and the text has no ending zero, so every read
  // has to stop at end.
  const char* at;
  const char* end;
  int32_t number;
};

// Takes literal from the front of cursor; false when the line does not go on with it.
bool take(Cursor* cursor, const char* literal) {
  const size_t length = std::strlen(literal);
  // The length is compared first so that memcmp never reads past end. The cursor moves only on a
  // full match, which lets a caller try CONDITION_UNKNOWN and, when that fails, read a figure from
  // the same place.
  if (static_cast<size_t>(cursor->end - cursor->at) < length ||
      std::memcmp(cursor->at, literal, length) != 0) {
    return false;
  }
  cursor->at += length;
  return true;
}

// Takes a whole number in plain digits from least to most; false otherwise.
bool take_whole(Cursor* cursor, uint64_t least, uint64_t most, uint64_t* value) {
  if (cursor->at == cursor->end || *cursor->at < '0' || *cursor->at > '9') return false;
  // Stops at the first byte that is no digit: "12,5" gives 12 and leaves the cursor at the comma.
  // A number too large for 64 bits comes back as an error and is refused.
  const std::from_chars_result read = std::from_chars(cursor->at, cursor->end, *value);
  // A number outside the range has already been stored in value by now, so value means nothing
  // after a false return.
  if (read.ec != std::errc() || *value < least || *value > most) return false;
  cursor->at = read.ptr;
  return true;
}

// Reads through take_whole and narrows the result. least must not be negative, as the cast would
// turn it into a huge bound that refuses every number; most fits an int32_t, so the narrowing
// loses nothing.
bool take_int(Cursor* cursor, int32_t least, int32_t most, int32_t* value) {
  uint64_t whole = 0;
  if (!take_whole(cursor, static_cast<uint64_t>(least), static_cast<uint64_t>(most), &whole)) {
    return false;
  }
  *value = static_cast<int32_t>(whole);
  return true;
}

// Takes a finite decimal of at least least ([-]digits[.digits][e[-+]digits]); false otherwise.
bool take_decimal(Cursor* cursor, double least, double* value) {
  const char* start = cursor->at;
  // from_chars would also accept "inf" and "nan"; the test of the first character refuses them,
  // and isfinite below catches the forms with a minus sign.
  if (start == cursor->end || !(*start == '-' || (*start >= '0' && *start <= '9'))) return false;
  const std::from_chars_result read = std::from_chars(start, cursor->end, *value);
  if (read.ec != std::errc() || !std::isfinite(*value) || !(*value >= least)) return false;
  cursor->at = read.ptr;
  return true;
}

// The take functions accept a matching front and leave the rest, so a line is fully checked only
// once this holds too.
bool at_end(const Cursor& cursor) {
  return cursor.at == cursor.end;
}

// The rest of the line as printable ASCII of at most SWEEPS_SETTING_LIMIT bytes, at least one.
bool take_setting(Cursor* cursor, std::string* value) {
  const size_t length = static_cast<size_t>(cursor->end - cursor->at);
  if (length == 0 || length > SWEEPS_SETTING_LIMIT) return false;
  for (const char* c = cursor->at; c < cursor->end; ++c) {
    // A byte of 0x80 or more is refused whether char is signed or not: it is either negative, so
    // below 0x20, or above 0x7E.
    if (*c < 0x20 || *c > 0x7E) return false;
  }
  value->assign(cursor->at, length);
  cursor->at = cursor->end;
  return true;
}

// The lines of the buffer, LF ended (the last one's optional), with a refusal of other bytes.
struct Lines {
  const char* at;
  const char* end;
  int32_t number;  // of the last line taken
};

// Hands out the next line without its LF and counts it. An LF at the very end of the buffer starts
// no further line, so "a\nb\n" and "a\nb" both hold two lines. When nothing is left, the refusal
// names the line that is missing: 3 in that example.
bool next_line(Lines* lines, Cursor* line, ParseError* error) {
  if (lines->at == lines->end) return fail(error, lines->number + 1, "the file ends too soon");
  const char* newline = static_cast<const char*>(
      std::memchr(lines->at, '\n', static_cast<size_t>(lines->end - lines->at)));
  const char* line_end = newline != nullptr ? newline : lines->end;
  *line = Cursor{lines->at, line_end, ++lines->number};
  lines->at = newline != nullptr ? newline + 1 : lines->end;
  // A CR is refused here as well, so a file with CR LF line ends fails at its first line, unlike
  // in parse_results.
  for (const char* c = line->at; c < line->end; ++c) {
    if (*c < 0x20 || *c > 0x7E)
      return fail(error, line->number, "a byte that is not printable ASCII");
  }
  return true;
}

// "# sweep N: net X ZELTS, S seconds, steal ..., load ..., throttling ..."
bool read_sweep_line(Cursor line, int32_t number, SweepsSweep* sweep, ParseError* error) {
  int32_t read_number = 0;
  SweepConditions& during = sweep->during;
  // Each known flag is set only where a figure is read below, so a condition written as
  // CONDITION_UNKNOWN keeps the values of this reset.
  during = SweepConditions{};
  // The parts are taken in the order they stand in the line, and the first mismatch stops the
  // chain. The number read must equal the expected one, so the lines of the sweeps come as 1, 2, 3
  // without gaps.
  bool good = take(&line, SWEEP_LINE_LABEL) && take_int(&line, 1, MOST_SWEEPS, &read_number) &&
              read_number == number && take(&line, ": net ") &&
              take_decimal(&line, 0.0, &sweep->net_zelts) && take(&line, " ZELTS, ") &&
              take_decimal(&line, 0.0, &sweep->seconds) && take(&line, " seconds, steal ");
  if (good && !take(&line, CONDITION_UNKNOWN)) {
    during.steal_known = take_decimal(&line, 0.0, &during.steal_percent) &&
                         during.steal_percent <= 100.0 && take(&line, "%");
    good = during.steal_known;
  }
  good = good && take(&line, ", load ");
  if (good && !take(&line, CONDITION_UNKNOWN)) {
    // The busy figure can be held against the processors only after both are read: "3.5 of 8
    // processors busy" passes, "9 of 8 processors busy" does not.
    during.load_known = take_decimal(&line, 0.0, &during.busy_processors) && take(&line, " of ") &&
                        take_int(&line, 1, INT32_MAX, &during.processors) &&
                        take(&line, " processors busy") &&
                        during.busy_processors <= during.processors;
    good = during.load_known;
  }
  good = good && take(&line, ", throttling ");
  if (good && !take(&line, CONDITION_UNKNOWN)) {
    uint64_t events = 0;
    // The upper bound of INT64_MAX keeps the cast to int64_t on the next line from changing the
    // count.
    during.throttle_known = take_whole(&line, 0, INT64_MAX, &events) && take(&line, " events");
    during.throttle_events = static_cast<int64_t>(events);
    good = during.throttle_known;
  }
  if (!good || !at_end(line)) {
    return fail(error, line.number, "not the line of sweep %d (\"%s%d: net ...\")", number,
                SWEEP_LINE_LABEL, number);
  }
  return true;
}

// The value of '#' line key, read into file.
bool read_key_value(Cursor* line, int32_t key, SweepsFile* file, int32_t* sweeps) {
  uint64_t whole = 0;
  switch (key) {
    case KEY_VERSION:
      // Takes any version from 1 up; read_keys compares it with SWEEPS_FORMAT_VERSION afterwards,
      // so that an unknown version gets a message of its own.
      return take_int(line, 1, INT32_MAX, &file->version);
    case KEY_SEED:
      return take_whole(line, 0, UINT64_MAX, &file->seed);
    case KEY_SWEEPS:
      return take_int(line, 2, MOST_SWEEPS, sweeps);
    case KEY_COPIES:
      return take_int(line, 1, COPIES_MAX, &file->copies);
    case KEY_RANKS:
      return take_int(line, 1, INT32_MAX, &file->ranks);
    case KEY_PROCESSES:
      file->own_processes = take(line, PROCESSES_OWN);
      return file->own_processes || take(line, PROCESSES_SHARED);
    case KEY_MEMORY:
      // memory_limit is read only when there is a limit, so memory_limited has to be looked at
      // first.
      file->memory_limited = !take(line, MEMORY_NONE);
      return !file->memory_limited ||
             (take_whole(line, 1, UINT64_MAX, &file->memory_limit) && take(line, " bytes"));
    case KEY_CALIBRATION:
      return take_int(line, 1, INT32_MAX, &file->calibration_count) &&
             take(line, " subintervals, ") && take_decimal(line, 0.0, &file->calibration_seconds) &&
             take(line, " seconds per call");
    case KEY_CACHES:
      // Unknown caches are a valid value: cache_source and caches both stay empty.
      if (take(line, SWEEPS_UNKNOWN)) return true;
      for (const char* source : {"hwloc", "sysfs", "sysconf"}) {
        if (take(line, source)) file->cache_source = source;
      }
      // Each turn reads one level: " L1=32768 L2=1048576" adds {"L1", 32768} and then {"L2",
      // 1048576}. A source with no levels after it is accepted; without a source the loop does not
      // start and the return below refuses the line.
      while (!file->cache_source.empty() && take(line, " L") &&
             file->caches.size() < MOST_CACHE_LEVELS) {
        int32_t level = 0;
        if (!take_int(line, 1, MOST_CACHE_LEVELS, &level) || !take(line, "=") ||
            !take_whole(line, 1, INT64_MAX, &whole)) {
          return false;
        }
        char name[8];  // "L" and one digit
        std::snprintf(name, sizeof name, "L%d", level);
        file->caches.push_back({name, static_cast<int64_t>(whole)});
      }
      return !file->cache_source.empty();
    case KEY_HUGE_PAGES:
      return take_setting(line, &file->huge_pages);
    case KEY_DEFRAG:
      return take_setting(line, &file->huge_page_defrag);
    default:
      // Any key without a case above ends up here, so a key added to SWEEPS_KEYS needs its own
      // case or its value overwrites randomisation.
      return take_setting(line, &file->randomisation);
  }
}

// The '#' lines before the sweeps' lines.
bool read_keys(Lines* lines, SweepsFile* file, int32_t* sweeps, ParseError* error) {
  // The keys come in one fixed order from the first line of the file, so key + 1 is also the line
  // number. None may be left out or swapped.
  for (int32_t key = 0; key < SWEEPS_KEY_COUNT; ++key) {
    Cursor line{};
    if (!next_line(lines, &line, error)) return false;
    const char* label = SWEEPS_KEYS[key];
    if (!take(&line, label)) {
      return fail(error, line.number, "line %d should begin with \"%.*s\"", key + 1,
                  static_cast<int>(std::strlen(label) - 1), label);
    }
    // The messages cut one or two characters off the end of the label, so each entry of
    // SWEEPS_KEYS must have at least two.
    if (!read_key_value(&line, key, file, sweeps) || !at_end(line)) {
      return fail(error, line.number, "the value of \"%.*s\" is not one the file can hold",
                  static_cast<int>(std::strlen(label) - 2), label);
    }
    if (key == KEY_VERSION && file->version != SWEEPS_FORMAT_VERSION) {
      return fail(error, line.number, "version %d of the sweeps file is unknown (known: %d)",
                  file->version, SWEEPS_FORMAT_VERSION);
    }
  }
  return true;
}

// One row: nine fields, comma-separated, in SWEEPS_CSV_HEADER's order.
bool read_row(Cursor line, int32_t sweeps, SweepsTrial* t, ParseError* error) {
  // Kept before the fields are taken, because line moves on as they are read and the refusal
  // quotes the row from its start.
  const Line whole{line.at, static_cast<size_t>(line.end - line.at)};
  // Holding the sweep number to 1 up to sweeps is what lets add_row use it as an index unchecked.
  // take_decimal's bound includes 0, hence the separate test that the settled time is above 0.
  const bool good = take_int(&line, 1, sweeps, &t->sweep) && take(&line, ",") &&
                    take_int(&line, 1, MOST_SWEEP_COUNTS, &t->position) && take(&line, ",") &&
                    take_int(&line, 1, INT32_MAX, &t->subintervals) && take(&line, ",") &&
                    take_int(&line, 1, INT32_MAX, &t->repetitions) && take(&line, ",") &&
                    take_int(&line, 1, MOST_TIMINGS, &t->timing) && take(&line, ",") &&
                    take_int(&line, 1, MOST_TIMINGS, &t->trial) && take(&line, ",") &&
                    take_decimal(&line, 0.0, &t->seconds_per_call) && take(&line, ",") &&
                    take_decimal(&line, 0.0, &t->settled_seconds_per_call) &&
                    t->settled_seconds_per_call > 0 && take(&line, ",") &&
                    take_decimal(&line, 0.0, &t->settled_zelts) && at_end(line);
  if (!good)
    return fail(error, line.number, "not a row of the sweeps file: %s", excerpt(whole).c_str());
  return true;
}

// Whether row follows previous: the next trial, timing, position or sweep, each from 1.
bool follows(const SweepsTrial& previous, const SweepsTrial& row) {
  // After sweep 1, position 3, timing 2, trial 4, the next row may be (1, 3, 2, 5), (1, 3, 3, 1),
  // (1, 4, 1, 1) or (2, 1, 1, 1), and no other.
  if (row.sweep == previous.sweep + 1) {
    return row.position == 1 && row.timing == 1 && row.trial == 1;
  }
  if (row.sweep != previous.sweep) return false;
  if (row.position == previous.position + 1) return row.timing == 1 && row.trial == 1;
  if (row.position != previous.position) return false;
  if (row.timing == previous.timing + 1) return row.trial == 1;
  return row.timing == previous.timing && row.trial == previous.trial + 1;
}

// Adds row to its sweep: a new position's count and settled figures, or the same as before.
bool add_row(const SweepsTrial& row, const SweepsTrial* previous, SweepsFile* file, int32_t number,
             ParseError* error) {
  SweepsSweep& sweep = file->sweeps[static_cast<size_t>(row.sweep - 1)];
  if (previous == nullptr
          ? !(row.sweep == 1 && row.position == 1 && row.timing == 1 && row.trial == 1)
          : !follows(*previous, row)) {
    return fail(error, number, "row out of order: sweep, position, timing and trial go up by 1");
  }
  // The settled figures are repeated on each row of a count. Comparing the doubles exactly works
  // because the same text always reads as the same double.
  if (previous != nullptr && previous->sweep == row.sweep && previous->position == row.position) {
    if (row.subintervals != previous->subintervals || row.repetitions != previous->repetitions ||
        row.settled_seconds_per_call != previous->settled_seconds_per_call ||
        row.settled_zelts != previous->settled_zelts) {
      return fail(error, number, "a row of one count differs from the count's other rows");
    }
    return true;
  }
  // Only the first sweep must rise, strictly, since its order becomes file->counts; later sweeps
  // may time the counts in any order.
  if (row.sweep == 1 && !sweep.order.empty() && row.subintervals <= sweep.order.back()) {
    return fail(error, number, "the first sweep's counts do not rise");
  }
  // One entry per position goes into all three vectors together, so the same index means the same
  // count in each until arrange_sweeps reorders the settled figures.
  sweep.order.push_back(row.subintervals);
  sweep.settled_seconds.push_back(row.settled_seconds_per_call);
  sweep.settled_zelts.push_back(row.settled_zelts);
  return true;
}

// Puts each sweep's settled figures in the order of the first sweep's counts, checking that
// every sweep timed those counts and that its times never fall as the count grows.
bool arrange_sweeps(SweepsFile* file, int32_t last_line, ParseError* error) {
  file->counts = file->sweeps[0].order;
  for (size_t s = 0; s < file->sweeps.size(); ++s) {
    SweepsSweep& sweep = file->sweeps[s];
    const int32_t number = static_cast<int32_t>(s + 1);
    // Rows cannot skip a sweep, so the sweeps without rows are the last ones; a file with no rows
    // at all fails here at sweep 1.
    if (sweep.order.empty()) return fail(error, last_line + 1, "sweep %d has no rows", number);
    // rank[i] is the place in timing order of the i-th smallest count: an order of 400, 100, 200
    // gives ranks 1, 2, 0, and settled times 4, 1, 2 become 1, 2, 4.
    std::vector<size_t> rank(sweep.order.size());
    for (size_t i = 0; i < rank.size(); ++i) rank[i] = i;
    std::sort(rank.begin(), rank.end(),
              [&](size_t a, size_t b) { return sweep.order[a] < sweep.order[b]; });
    std::vector<double> seconds;
    std::vector<double> zelts;
    for (size_t i = 0; i < rank.size(); ++i) {
      // The bound on i comes first, as it guards counts[i]. Comparing the sizes catches a sweep
      // that times only the first few counts, and a count timed twice shows up as a mismatch
      // because file->counts rises strictly.
      if (i >= file->counts.size() || sweep.order[rank[i]] != file->counts[i] ||
          rank.size() != file->counts.size()) {
        return fail(error, last_line + 1, "sweep %d does not time the first sweep's counts",
                    number);
      }
      seconds.push_back(sweep.settled_seconds[rank[i]]);
      zelts.push_back(sweep.settled_zelts[rank[i]]);
      if (i > 0 && seconds[i] < seconds[i - 1]) {
        return fail(error, last_line + 1, "sweep %d's settled time falls at %d subintervals",
                    number, file->counts[i]);
      }
    }
    // From here on the settled figures go with file->counts by index, while order still tells the
    // order of timing and must not be paired with them.
    sweep.settled_seconds = seconds;
    sweep.settled_zelts = zelts;
  }
  return true;
}
}  // namespace

bool parse_sweeps_file(const char* bytes, size_t size, SweepsFile* file, ParseError* error) {
  *file = SweepsFile{};
  Lines lines{bytes, bytes + size, 0};
  int32_t sweeps = 0;
  if (!read_keys(&lines, file, &sweeps, error)) return false;
  // The sweeps must exist before their lines and rows are read, since both fill them by index.
  file->sweeps.resize(static_cast<size_t>(sweeps));
  Cursor line{};
  for (int32_t s = 0; s < sweeps; ++s) {
    if (!next_line(&lines, &line, error) ||
        !read_sweep_line(line, s + 1, &file->sweeps[static_cast<size_t>(s)], error)) {
      return false;
    }
  }
  if (!next_line(&lines, &line, error)) return false;
  if (!take(&line, SWEEPS_CSV_HEADER) || !at_end(line)) {
    return fail(error, line.number, "the CSV header should be \"%s\"", SWEEPS_CSV_HEADER);
  }
  // The rows run to the end of the buffer; having none is not refused here but by arrange_sweeps.
  while (lines.at != lines.end) {
    SweepsTrial row{};
    if (!next_line(&lines, &line, error) || !read_row(line, sweeps, &row, error) ||
        !add_row(row, file->trials.empty() ? nullptr : &file->trials.back(), file, line.number,
                 error)) {
      return false;
    }
    // Stored only after add_row is done, because that call compares the row with trials.back(),
    // and push_back may move the elements the pointer leads to.
    file->trials.push_back(row);
  }
  return arrange_sweeps(file, lines.number, error);
}

bool load_sweeps_file(const char* path, SweepsFile* file, std::string* message) {
  // The shortened, printable form is for messages only; the file is opened by the path as given.
  const std::string shown = terminal_text(path, SHOWN_PATH_BYTES);
  std::string bytes;
  std::string reason;
  const FileFault fault = read_small_file(path, LARGEST_SWEEPS_FILE, &bytes, &reason);
  if (fault != FILE_READ) {
    *message = (fault == FILE_CANNOT_OPEN ? "cannot open " : "cannot read ") + shown + ": " +
               reason + (fault == FILE_TOO_LARGE ? ", too large for a sweeps file" : "");
    return false;
  }
  ParseError error;
  if (!parse_sweeps_file(bytes.data(), bytes.size(), file, &error)) {
    *message = shown + ":" + std::to_string(error.line) + ": " + error.message;
    return false;
  }
  return true;
}
