// vant-compare's table, CSV and JSON, all three from the same rows.
#include "compare_report.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "json_out.h"
#include "median_interval.h"
#include "terminal_text.h"
#include "text_out.h"
#include "units.h"

namespace {

// One line of a comparison: a level or a count, its sizes, the base's rate and the change.
enum RowKind { ROW_LEVEL, ROW_COUNT };
// Indexed by RowKind, so the names keep the enum's order. The JSON report adds an "s" to each for
// its array keys, "levels" and "counts", so a changed name changes those keys too.
constexpr const char* ROW_KIND_NAMES[] = {"level", "count"};

// A row owns its name but only points at its change, which lies in the report's comparisons: rows
// must not outlive the report.
struct Row {
  RowKind kind;
  std::string name;  // the level's name, or the count
  int64_t smallest;  // bytes, the same for a count
  int64_t largest;
  double base_rate;  // the first file's: a level's median over its counts
  const Change* change;
};

// Builds the rows of comparisons[c], levels first and then counts. Sizes come from files[0], since
// both the levels' edges and base_index are indices into the first file's counts.
std::vector<Row> rows_of(const CompareReport& report, int32_t c) {
  const Comparison& comparison = report.comparisons[c];
  const SweepCurve& base = report.files[0].curve;
  std::vector<Row> rows;
  for (const LevelChange& level : comparison.levels) {
    // A comparison leaves out a level with no shared count, so a level's place in
    // comparison.levels need not be its number. With levels 0 and 2 compared, the second entry has
    // level.level 2, and that indexes report.levels.
    const Level& found = report.levels[level.level];
    rows.push_back({ROW_LEVEL, level_name(report.levels[level.level], level.level, *report.caches),
                    base.bytes[found.first], base.bytes[found.last], found.rate, &level.change});
  }
  for (const CountChange& count : comparison.counts) {
    char name[32];
    // Counts are doubles; %.0f writes them without a point or an exponent, as 1048576.
    std::snprintf(name, sizeof name, "%.0f", base.counts[count.base_index]);
    rows.push_back({ROW_COUNT, name, base.bytes[count.base_index], base.bytes[count.base_index],
                    base.rates[count.base_index], &count.change});
  }
  return rows;
}

// Returns a string of its own, so two sizes can be joined into one "A to B" cell.
std::string bytes_text(int64_t bytes) {
  char text[32];
  format_bytes(bytes, text, sizeof text);
  return text;
}

// Below this a p-value's four decimals would read 0.0000.
constexpr double SMALLEST_SHOWN_P = 0.0001;

// A p-value to four decimals, or "<0.0001".
void p_text(double p, char* text, size_t capacity) {
  // 0.00003 gives "<0.0001", while 0.0001 itself is not below the bound and gives "0.0001".
  if (p < SMALLEST_SHOWN_P) {
    std::snprintf(text, capacity, "<%.4f", SMALLEST_SHOWN_P);
  } else {
    std::snprintf(text, capacity, "%.4f", p);
  }
}

// "~" where tested and not changed, "changed" where changed, "-" where nothing was tested.
const char* verdict(const Change& change) {
  // An untested change has changed false as well, so tested is asked first; otherwise such a row
  // would read "~", as if a test had found no difference.
  if (!change.tested) return "-";
  return change.changed ? "changed" : "~";
}

// curve.sweeps is 0 for a file of one sweep, which gets fixed words instead of a number, with the
// file's note in brackets when there is one.
std::string sweeps_text(const CompareFile& file) {
  if (file.curve.sweeps > 0) return std::to_string(file.curve.sweeps) + " sweeps";
  if (file.swept.sweeps_note.empty()) return SWEEPS_ONE_SWEEP;
  return std::string(SWEEPS_ONE_SWEEP) + " (" + file.swept.sweeps_note + ")";
}

// The median of the changed rows' ratios, for the line of what changed.
double median_changed_ratio(const std::vector<Row>& rows, RowKind kind) {
  std::vector<double> ratios;
  for (const Row& row : rows) {
    if (row.kind == kind && row.change->changed) ratios.push_back(row.change->ratio.ratio);
  }
  // With nothing changed, 1.0 (no difference) is returned and median_of is not given an empty
  // list. write_changed_line asks only when counts_changed is above 0.
  return ratios.empty() ? 1.0 : median_of(ratios);
}

// Ends a comparison's table with a line such as "3 of 40 counts changed (median ratio 1.0500); 1
// of 3 levels (L1 1.0400)". rows must be those of the same c, since the totals come from the
// comparison and the ratios from the rows.
void write_changed_line(FILE* out, const CompareReport& report, int32_t c,
                        const std::vector<Row>& rows) {
  const Comparison& comparison = report.comparisons[c];
  // False when either file has fewer than 2 sweeps. Totals of 0 changed would then read as a
  // finding, so the reason is printed instead.
  if (!comparison.tested) {
    std::fputs(
        "no significance can be given: a file of one sweep has no spread to test "
        "against; the ratios are of the data lines\n",
        out);
    return;
  }
  std::fprintf(out, "%d of %zu counts changed", comparison.counts_changed,
               comparison.counts.size());
  if (comparison.counts_changed > 0) {
    std::fprintf(out, " (median ratio %.4f)", median_changed_ratio(rows, ROW_COUNT));
  }
  std::fprintf(out, "; %d of %zu levels", comparison.levels_changed, comparison.levels.size());
  // The bracket opens with the first changed level and later ones follow a comma. The closing one
  // depends on levels_changed, which counts the same changed flags, so the two match.
  const char* separator = " (";
  for (const Row& row : rows) {
    if (row.kind != ROW_LEVEL || !row.change->changed) continue;
    std::fprintf(out, "%s%s %.4f", separator, row.name.c_str(), row.change->ratio.ratio);
    separator = ", ";
  }
  std::fputs(comparison.levels_changed > 0 ? ")\n" : "\n", out);
}

}  // namespace

// The report keeps the files and caches pointers without copying what they point at, so both must
// stay alive and in place while it is used. count must be at least 1, as files[0] is the base.
CompareReport compare_files(const CompareFile* files, int32_t count, const CacheList* caches) {
  CompareReport report{files, count, caches, {}, {}};
  // shared_levels takes its curves, and below its cache sizes, as plain arrays, so they are copied
  // out of the larger records that hold them.
  std::vector<SweepCurve> curves;
  for (int32_t i = 0; i < count; ++i) curves.push_back(files[i].curve);
  std::vector<CacheSize> sizes;
  for (int32_t c = 0; c < caches->count; ++c) sizes.push_back({caches->markers[c].bytes});
  report.levels = shared_levels(curves.data(), count, sizes.data(), caches->count);
  // The base is not compared with itself: files[i] lands in comparisons[i - 1], which is why the
  // writers look up files[c + 1].
  for (int32_t i = 1; i < count; ++i) {
    report.comparisons.push_back(compare_curves(files[0].curve, files[i].curve, report.levels));
  }
  return report;
}

void write_compare_text(FILE* out, const CompareReport& report) {
  for (int32_t i = 0; i < report.count; ++i) {
    const CompareFile& file = report.files[i];
    // A label equal to the path is left out, so the same text is not printed twice.
    const bool labelled = file.file.label != file.file.path;  // a label beyond the path
    // The path as typed may hold any byte; a label is the reader's checked text.
    std::fprintf(out, "file %d: %s%s%s, %s\n", i + 1,
                 terminal_text(file.file.path, SHOWN_PATH_BYTES).c_str(), labelled ? ", " : "",
                 labelled ? file.file.label.c_str() : "", sweeps_text(file).c_str());
  }
  std::fprintf(out, "%zu level%s, found on every file's sweeps together%s\n", report.levels.size(),
               report.levels.size() == 1 ? "" : "s",
               report.caches->count > 0 ? " and matched with the caches" : " (no cache sizes)");
  for (const std::string& note : level_notes(report.levels, *report.caches)) {
    std::fprintf(out, "note: %s\n", note.c_str());
  }
  for (int32_t c = 0; c < static_cast<int32_t>(report.comparisons.size()); ++c) {
    // comparisons[c] is of files[c + 1], and files are numbered from 1 here: c = 0 prints "file 2
    // against file 1".
    std::fprintf(out, "\nfile %d against file 1\n", c + 2);
    // The column widths are repeated in the row format below; change both together or the headings
    // drift from their columns.
    std::fprintf(out, "%-6s %-8s %-22s %14s %8s %-17s %8s  %s\n", "", "", "sizes", "file 1 ZELTS",
                 "ratio", "95 % interval", "p (Holm)", "verdict");
    const std::vector<Row> rows = rows_of(report, c);
    for (const Row& row : rows) {
      std::string sizes = bytes_text(row.smallest);
      // A count's row, and a level of a single count, has equal ends and shows one size.
      if (row.largest != row.smallest) sizes += " to " + bytes_text(row.largest);
      // The dash stays where there is no interval, and likewise for p below; the ratio is printed
      // in either case.
      char interval[48] = "-";
      const RatioInterval& ratio = row.change->ratio;
      if (ratio.exists)
        std::snprintf(interval, sizeof interval, "%.4f-%.4f", ratio.lower, ratio.upper);
      char p[32] = "-";
      // Only the corrected p is shown, the one the verdict rests on; the CSV and JSON forms give
      // the uncorrected one too.
      if (row.change->tested) p_text(row.change->adjusted, p, sizeof p);
      std::fprintf(out, "%-6s %-8s %-22s %14.0f %8.4f %-17s %8s  %s\n", ROW_KIND_NAMES[row.kind],
                   row.name.c_str(), sizes.c_str(), row.base_rate, ratio.ratio, interval, p,
                   verdict(*row.change));
    }
    write_changed_line(out, report, c, rows);
  }
}

// All comparisons share one header, so each line names both its file and the base and can be read
// alone.
void write_compare_csv(FILE* out, const CompareReport& report) {
  std::fputs(
      "file,base,kind,name,smallest_bytes,largest_bytes,base_zelts,ratio,lower,upper,p,"
      "p_holm,verdict\n",
      out);
  for (int32_t c = 0; c < static_cast<int32_t>(report.comparisons.size()); ++c) {
    for (const Row& row : rows_of(report, c)) {
      write_csv_field(out, report.files[c + 1].file.path);
      std::fputc(',', out);
      write_csv_field(out, report.files[0].file.path);
      std::fprintf(out, ",%s,", ROW_KIND_NAMES[row.kind]);
      write_csv_field(out, row.name.c_str());
      // The casts make the arguments fit %lld whichever type int64_t is on the platform.
      std::fprintf(out, ",%lld,%lld,", static_cast<long long>(row.smallest),
                   static_cast<long long>(row.largest));
      write_number(out, row.base_rate, "");
      std::fputc(',', out);
      const Change& change = *row.change;
      write_number(out, change.ratio.ratio, "");
      std::fputc(',', out);
      // An absent value leaves its field empty but its comma is still written, which keeps every
      // line at the header's 13 fields.
      if (change.ratio.exists) write_number(out, change.ratio.lower, "");
      std::fputc(',', out);
      if (change.ratio.exists) write_number(out, change.ratio.upper, "");
      std::fputc(',', out);
      if (change.tested) write_number(out, change.p, "");
      std::fputc(',', out);
      if (change.tested) write_number(out, change.adjusted, "");
      std::fprintf(out, ",%s\n", verdict(change));
    }
  }
}

namespace {

// Appends "key": value for a number that may be absent (null).
void json_optional(std::string* out, const char* key, bool present, double value) {
  *out += '"';
  *out += key;
  *out += "\": ";
  // The key is written even without a value, so every object has the same keys, and a value that
  // does not hold becomes null instead of a misleading 0.
  if (present) {
    json_number(out, value);
  } else {
    *out += "null";
  }
}

// The row's kind is not written: the array it is put in, "levels" or "counts", tells it.
void json_row(std::string* out, const Row& row) {
  const Change& change = *row.change;
  *out += "{\"name\": ";
  json_string(out, row.name);
  *out += ", \"smallest_bytes\": ";
  json_integer(out, row.smallest);
  *out += ", \"largest_bytes\": ";
  json_integer(out, row.largest);
  *out += ", \"base_zelts\": ";
  json_number(out, row.base_rate);
  *out += ", \"ratio\": ";
  json_number(out, change.ratio.ratio);
  *out += ", ";
  json_optional(out, "lower", change.ratio.exists, change.ratio.lower);
  *out += ", ";
  json_optional(out, "upper", change.ratio.exists, change.ratio.upper);
  *out += ", ";
  json_optional(out, "p", change.tested, change.p);
  *out += ", ";
  json_optional(out, "p_holm", change.tested, change.adjusted);
  *out += ", \"verdict\": ";
  json_string(out, verdict(change));
  *out += "}";
}

}  // namespace

// Gathers the whole object in one string and writes it at the end. Commas go before each element
// but the first, so none trails.
void write_compare_json(FILE* out, const CompareReport& report) {
  std::string json = "{\"files\": [";
  for (int32_t i = 0; i < report.count; ++i) {
    const CompareFile& file = report.files[i];
    json += i == 0 ? "{\"file\": " : ", {\"file\": ";
    json_string(&json, file.file.path);
    json += ", \"label\": ";
    json_string(&json, file.file.label);
    json += ", \"sweeps\": ";
    // 0 here means a file of one sweep.
    json_integer(&json, file.curve.sweeps);
    json += "}";
  }
  json += "], \"levels\": [";
  // Lists every level found, even one that a comparison below leaves out for want of a shared
  // count.
  for (int32_t l = 0; l < static_cast<int32_t>(report.levels.size()); ++l) {
    const Level& level = report.levels[l];
    json += l == 0 ? "{\"name\": " : ", {\"name\": ";
    json_string(&json, level_name(report.levels[l], l, *report.caches));
    json += ", \"smallest_bytes\": ";
    json_integer(&json, report.files[0].curve.bytes[level.first]);
    json += ", \"largest_bytes\": ";
    json_integer(&json, report.files[0].curve.bytes[level.last]);
    json += std::string(", \"flat\": ") + (level.flat ? "true" : "false");
    json += std::string(", \"open\": ") + (level.open ? "true" : "false");
    json += std::string(", \"far_from_cache\": ") + (level.far ? "true" : "false");
    json += ", ";
    // The factor holds only for a level matched with a cache; otherwise it is null.
    json_optional(&json, "cache_factor", level.matched, level.factor);
    json += "}";
  }
  json += "], \"comparisons\": [";
  for (int32_t c = 0; c < static_cast<int32_t>(report.comparisons.size()); ++c) {
    const Comparison& comparison = report.comparisons[c];
    json += c == 0 ? "{\"file\": " : ", {\"file\": ";
    json_string(&json, report.files[c + 1].file.path);
    json += std::string(", \"tested\": ") + (comparison.tested ? "true" : "false");
    json += ", \"counts_changed\": ";
    json_integer(&json, comparison.counts_changed);
    json += ", \"levels_changed\": ";
    json_integer(&json, comparison.levels_changed);
    const std::vector<Row> rows = rows_of(report, c);
    // Each pass picks one kind out of the mixed rows, giving two arrays, both present even when
    // empty.
    for (RowKind kind : {ROW_LEVEL, ROW_COUNT}) {
      json += std::string(", \"") + ROW_KIND_NAMES[kind] + "s\": [";
      // A flag and not the row's index decides the comma, since the first count comes after the
      // levels and is seldom at index 0.
      bool first = true;
      for (const Row& row : rows) {
        if (row.kind != kind) continue;
        if (!first) json += ", ";
        first = false;
        json_row(&json, row);
      }
      json += "]";
    }
    json += "}";
  }
  json += "]}\n";
  std::fputs(json.c_str(), out);
}
