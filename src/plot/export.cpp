// The parsed points and trailer fields as CSV or JSON, for other tools.
#include "export.h"

#include <cinttypes>
#include <iterator>
#include <vector>

#include "data_point_keys.h"
#include "text_out.h"

namespace {
// One exported value, in the form both formats start from.
struct Value {
  enum Kind { TEXT, NUMBER, WHOLE, FLAG } kind;
  const char* text;
  double number;
  int64_t whole;
  bool flag;
};

constexpr Value text(const char* text) {
  return {Value::TEXT, text, 0, 0, false};
}
constexpr Value number(double number) {
  return {Value::NUMBER, nullptr, number, 0, false};
}
constexpr Value whole(int64_t whole) {
  return {Value::WHOLE, nullptr, 0, whole, false};
}
constexpr Value flag(bool flag) {
  return {Value::FLAG, nullptr, 0, 0, flag};
}

// The fields of a file and of a point, in the order both formats write them; the trailer's
// fields follow the trailer's lines.
template <typename Record>
struct Field {
  const char* key;
  Value (*of)(const Record& record);
};
constexpr Field<PlotFile> FILE_FIELDS[] = {
    {"file", [](const PlotFile& file) { return text(file.path); }},
    {"label", [](const PlotFile& file) { return text(file.label.c_str()); }},
    {"net_zelts", [](const PlotFile& file) { return number(file.summary.net_zelts); }},
    {"net_recomputed", [](const PlotFile& file) { return flag(file.summary.net_recomputed); }},
    {"copies",
     [](const PlotFile& file) {
       const ResultsData& data = file.data;
       return whole(data.cluster.present  ? data.cluster.copies
                    : data.header.present ? data.header.copies
                                          : 1);
     }},
    {"ranks",
     [](const PlotFile& file) {
       return whole(file.data.cluster.present ? file.data.cluster.ranks : 1);
     }},
};

constexpr Field<DataPoint> POINT_FIELDS[] = {
    {DATA_POINT_KEYS.time, [](const DataPoint& point) { return number(point.time); }},
    {DATA_POINT_KEYS.rate, [](const DataPoint& point) { return number(point.rate); }},
    {DATA_POINT_KEYS.quality, [](const DataPoint& point) { return number(point.quality); }},
    {DATA_POINT_KEYS.subintervals,
     [](const DataPoint& point) { return number(point.subintervals); }},
    {DATA_POINT_KEYS.memory, [](const DataPoint& point) { return whole(point.memory); }},
};

// The value of trailer line t of a file that has a trailer.
Value trailer_value(const Trailer& trailer, int32_t t) {
  return TRAILER_LINES[t].value == VALUE_NET ? number(trailer.net_zelts)
                                             : text(trailer.values[t].c_str());
}

// How a format spells each kind of value.
// How a format spells each kind of value.
struct Spelling {
  void (*write_text)(FILE* out, const char* text);
  const char* non_finite;  // for an infinite or NaN number
  const char* yes;
  const char* no;
};
constexpr Spelling CSV = {write_csv_field, "", "yes", "no"};
constexpr Spelling JSON = {write_json_string, "null", "true", "false"};

// Writes value the way spelling has it; whole numbers are the same in every format.
void write_value(FILE* out, const Spelling& spelling, const Value& value) {
  switch (value.kind) {
    case Value::TEXT:
      spelling.write_text(out, value.text);
      break;
    case Value::NUMBER:
      write_number(out, value.number, spelling.non_finite);
      break;
    case Value::WHOLE:
      std::fprintf(out, "%" PRId64, value.whole);
      break;
    case Value::FLAG:
      std::fputs(value.flag ? spelling.yes : spelling.no, out);
      break;
  }
}

// The name of the level data line i of a file lies on, or nullptr on a step between levels.
const char* level_at(const FileFigures& figures, int32_t i, int32_t lines) {
  const int32_t rising = lines - 1 - i;  // the levels count their points from the smallest
  for (const LevelFigures& level : figures.levels) {
    if (level.level.first <= rising && rising <= level.level.last) return level.name.c_str();
  }
  return nullptr;
}

// The columns of the sweeps and the level, after the trailer's.
constexpr const char* SWEEP_COLUMNS =
    ",sweeps,net_lower,net_upper,zelts_median,zelts_lower,zelts_upper,relative_half_width,"
    "trial_spread,level";

// The sweeps' and the level's fields of data line i, each after a comma.
void write_csv_sweep_fields(FILE* out, const FileFigures& figures, int32_t i, int32_t lines) {
  std::fprintf(out, ",%d", figures.sweeps == 0 ? 1 : figures.sweeps);
  if (figures.sweeps == 0) {
    std::fputs(",,,,,,,", out);
  } else {
    const CountInterval& count = figures.counts[i];
    const double numbers[] = {figures.net.lower, figures.net.upper, count.rate.median,
                              count.rate.lower,  count.rate.upper,  count.relative_half_width,
                              count.trial_spread};
    const bool present[] = {figures.net.exists, figures.net.exists, true, count.rate.exists,
                            count.rate.exists,  count.rate.exists,  true};
    for (size_t n = 0; n < std::size(numbers); ++n) {
      std::fputc(',', out);
      if (present[n]) write_number(out, numbers[n], "");
    }
  }
  std::fputc(',', out);
  const char* level = level_at(figures, i, lines);
  if (level != nullptr) write_csv_field(out, level);
}

// One CSV row: the file's fields, the point's, then the trailer's answers and build fields
// (empty without a trailer); the net figure already has its column.
void write_csv_row(FILE* out, const PlotFile& file, const DataPoint& point) {
  const char* separator = "";
  for (const Field<PlotFile>& field : FILE_FIELDS) {
    std::fputs(separator, out);
    write_value(out, CSV, field.of(file));
    separator = ",";
  }
  for (const Field<DataPoint>& field : POINT_FIELDS) {
    std::fputc(',', out);
    write_value(out, CSV, field.of(point));
  }
  for (int32_t t = 0; t < TRAILER_LINE_COUNT; ++t) {
    if (TRAILER_LINES[t].value == VALUE_NET) continue;
    std::fputc(',', out);
    if (file.data.trailer.present) write_value(out, CSV, trailer_value(file.data.trailer, t));
  }
}

// Writes `"key": ` after lead, the text that separates it from what came before.
void write_json_key(FILE* out, const char* lead, const char* key) {
  std::fprintf(out, "%s\"%s\": ", lead, key);
}

// An interval as a JSON object {"lower": , "upper": , "coverage": }, or null where none.
void write_json_interval(FILE* out, const MedianInterval& interval) {
  if (!interval.exists) {
    std::fputs("null", out);
    return;
  }
  const double numbers[] = {interval.lower, interval.upper, interval.coverage};
  const char* keys[] = {"lower", "upper", "coverage"};
  for (size_t n = 0; n < std::size(numbers); ++n) {
    write_json_key(out, n == 0 ? "{" : ", ", keys[n]);
    write_number(out, numbers[n], "null");
  }
  std::fputc('}', out);
}

// A data line's level and interval, after its five figures.
void write_json_point_sweeps(FILE* out, const FileFigures& figures, int32_t i, int32_t lines) {
  write_json_key(out, ", ", "level");
  const char* level = level_at(figures, i, lines);
  if (level == nullptr) {
    std::fputs("null", out);
  } else {
    write_json_string(out, level);
  }
  write_json_key(out, ", ", "interval");
  if (figures.sweeps == 0) {
    std::fputs("null", out);
    return;
  }
  const CountInterval& count = figures.counts[i];
  write_json_key(out, "{", "zelts_median");
  write_number(out, count.rate.median, "null");
  write_json_key(out, ", ", "zelts");
  write_json_interval(out, count.rate);
  write_json_key(out, ", ", "relative_half_width");
  write_number(out, count.relative_half_width, "null");
  write_json_key(out, ", ", "trial_spread");
  write_number(out, count.trial_spread, "null");
  std::fputc('}', out);
}

// A file's sweeps, the net figure's interval and its levels, after its points.
void write_json_file_sweeps(FILE* out, const FileFigures& figures) {
  write_json_key(out, ",\n      ", "sweeps");
  std::fprintf(out, "%d", figures.sweeps == 0 ? 1 : figures.sweeps);
  write_json_key(out, ",\n      ", "net_interval");
  write_json_interval(out, figures.net);
  write_json_key(out, ",\n      ", "levels");
  std::fputc('[', out);
  for (const LevelFigures& level : figures.levels) {
    std::fputs(&level == figures.levels.data() ? "\n        {" : ",\n        {", out);
    write_json_key(out, "", "name");
    write_json_string(out, level.name.c_str());
    write_json_key(out, ", ", "smallest_bytes");
    std::fprintf(out, "%" PRId64, level.smallest);
    write_json_key(out, ", ", "largest_bytes");
    std::fprintf(out, "%" PRId64, level.largest);
    write_json_key(out, ", ", "zelts");
    write_number(out, level.rate, "null");
    write_json_key(out, ", ", "interval");
    write_json_interval(out, level.sweep_rate);
    write_json_key(out, ", ", "flat");
    std::fputs(level.level.flat ? "true" : "false", out);
    write_json_key(out, ", ", "far_from_cache");
    std::fputs(level.level.far ? "true" : "false", out);
    std::fputc('}', out);
  }
  std::fputs(figures.levels.empty() ? "]" : "\n      ]", out);
}

// One JSON object per file: its fields one per line, its trailer, its points one per line, then
// its sweeps and levels.
void write_json_file(FILE* out, const PlotFile& file, const FileFigures& figures) {
  std::fputc('{', out);
  for (const Field<PlotFile>& field : FILE_FIELDS) {
    write_json_key(out, &field == FILE_FIELDS ? "\n      " : ",\n      ", field.key);
    write_value(out, JSON, field.of(file));
  }
  write_json_key(out, ",\n      ", "trailer");
  if (!file.data.trailer.present) {
    std::fputs("null", out);
  } else {
    std::fputc('{', out);
    for (int32_t t = 0; t < TRAILER_LINE_COUNT; ++t) {
      write_json_key(out, t == 0 ? "\n        " : ",\n        ", TRAILER_LINES[t].key);
      write_value(out, JSON, trailer_value(file.data.trailer, t));
    }
    std::fputs("\n      }", out);
  }
  write_json_key(out, ",\n      ", "points");
  std::fputc('[', out);
  const int32_t lines = static_cast<int32_t>(file.data.points.size());
  for (int32_t p = 0; p < lines; ++p) {
    const DataPoint& point = file.data.points[p];
    std::fputs(p == 0 ? "\n        {" : ",\n        {", out);
    for (const Field<DataPoint>& field : POINT_FIELDS) {
      write_json_key(out, &field == POINT_FIELDS ? "" : ", ", field.key);
      write_value(out, JSON, field.of(point));
    }
    write_json_point_sweeps(out, figures, p, lines);
    std::fputc('}', out);
  }
  std::fputs("\n      ]", out);
  write_json_file_sweeps(out, figures);
  std::fputs("\n    }", out);
}
}  // namespace

void write_csv(FILE* out, const PlotFile* files, const FileFigures* figures, int32_t count) {
  const char* separator = "";
  for (const Field<PlotFile>& field : FILE_FIELDS) {
    std::fprintf(out, "%s%s", separator, field.key);
    separator = ",";
  }
  for (const Field<DataPoint>& field : POINT_FIELDS) std::fprintf(out, ",%s", field.key);
  for (const TrailerLine& line : TRAILER_LINES) {
    if (line.value != VALUE_NET) std::fprintf(out, ",%s", line.key);
  }
  std::fprintf(out, "%s\n", SWEEP_COLUMNS);
  for (int32_t i = 0; i < count; ++i) {
    const std::vector<DataPoint>& points = files[i].data.points;
    const int32_t lines = static_cast<int32_t>(points.size());
    for (int32_t p = 0; p < lines; ++p) {
      write_csv_row(out, files[i], points[p]);
      write_csv_sweep_fields(out, figures[i], p, lines);
      std::fputc('\n', out);
    }
  }
}

void write_json(FILE* out, const PlotFile* files, const FileFigures* figures, int32_t count) {
  std::fputs("{\n  \"files\": [", out);
  for (int32_t i = 0; i < count; ++i) {
    std::fputs(i == 0 ? "\n    " : ",\n    ", out);
    write_json_file(out, files[i], figures[i]);
  }
  std::fputs("\n  ]\n}\n", out);
}
