// The parsed points and trailer fields as CSV or JSON, for other tools.
#include "export.h"

#include <cinttypes>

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
  std::fputc('\n', out);
}

// Writes `"key": ` after lead, the text that separates it from what came before.
void write_json_key(FILE* out, const char* lead, const char* key) {
  std::fprintf(out, "%s\"%s\": ", lead, key);
}

// One JSON object per file: its fields one per line, its trailer, its points one per line.
void write_json_file(FILE* out, const PlotFile& file) {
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
  for (const DataPoint& point : file.data.points) {
    std::fputs(&point == file.data.points.data() ? "\n        {" : ",\n        {", out);
    for (const Field<DataPoint>& field : POINT_FIELDS) {
      write_json_key(out, &field == POINT_FIELDS ? "" : ", ", field.key);
      write_value(out, JSON, field.of(point));
    }
    std::fputc('}', out);
  }
  std::fputs("\n      ]\n    }", out);
}
}  // namespace

void write_csv(FILE* out, const PlotFile* files, int32_t count) {
  const char* separator = "";
  for (const Field<PlotFile>& field : FILE_FIELDS) {
    std::fprintf(out, "%s%s", separator, field.key);
    separator = ",";
  }
  for (const Field<DataPoint>& field : POINT_FIELDS) std::fprintf(out, ",%s", field.key);
  for (const TrailerLine& line : TRAILER_LINES) {
    if (line.value != VALUE_NET) std::fprintf(out, ",%s", line.key);
  }
  std::fputc('\n', out);
  for (int32_t i = 0; i < count; ++i) {
    for (const DataPoint& point : files[i].data.points) write_csv_row(out, files[i], point);
  }
}

void write_json(FILE* out, const PlotFile* files, int32_t count) {
  std::fputs("{\n  \"files\": [", out);
  for (int32_t i = 0; i < count; ++i) {
    std::fputs(i == 0 ? "\n    " : ",\n    ", out);
    write_json_file(out, files[i]);
  }
  std::fputs("\n  ]\n}\n", out);
}
