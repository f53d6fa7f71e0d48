// The parsed points and trailer fields as CSV or JSON, for other tools.
#include "export.h"

#include <cinttypes>

#include "text_out.h"

namespace {
// The names of a point's five figures, in file order, shared by both formats.
constexpr const char* POINT_KEYS[] = {"seconds_per_call", "zelts", "quality", "subintervals",
                                      "memory_bytes"};

void write_point_figures(FILE* out, const PlotPoint& point, const char* separator,
                         const char* const* keys) {
  const double figures[] = {point.time, point.rate, point.quality, point.subintervals};
  for (int32_t f = 0; f < 4; ++f) {
    if (keys != nullptr) std::fprintf(out, "\"%s\": ", keys[f]);
    write_number(out, figures[f], keys != nullptr ? "null" : "");
    std::fputs(separator, out);
  }
  if (keys != nullptr) std::fprintf(out, "\"%s\": ", keys[4]);
  std::fprintf(out, "%" PRId64, point.memory);
}
}  // namespace

void write_csv(FILE* out, const PlotFile* files, int32_t count) {
  std::fputs("file,label,net_zelts,net_recomputed", out);
  for (const char* key : POINT_KEYS) std::fprintf(out, ",%s", key);
  for (int32_t t = 0; t < TRAILER_NET_LINE; ++t) std::fprintf(out, ",%s", TRAILER_LINES[t].key);
  std::fputc('\n', out);
  for (int32_t i = 0; i < count; ++i) {
    const PlotFile& file = files[i];
    for (int32_t p = 0; p < file.data.point_count; ++p) {
      write_csv_field(out, file.path);
      std::fputc(',', out);
      write_csv_field(out, file.label);
      std::fputc(',', out);
      write_number(out, file.summary.net_zelts, "");
      std::fputs(file.summary.net_recomputed ? ",yes," : ",no,", out);
      write_point_figures(out, file.data.points[p], ",", nullptr);
      for (int32_t t = 0; t < TRAILER_NET_LINE; ++t) {
        std::fputc(',', out);
        if (file.data.trailer.present) write_csv_field(out, file.data.trailer.values[t]);
      }
      std::fputc('\n', out);
    }
  }
}

void write_json(FILE* out, const PlotFile* files, int32_t count) {
  std::fputs("{\n  \"files\": [", out);
  for (int32_t i = 0; i < count; ++i) {
    const PlotFile& file = files[i];
    std::fputs(i == 0 ? "\n    {\n      \"file\": " : ",\n    {\n      \"file\": ", out);
    write_json_string(out, file.path);
    std::fputs(",\n      \"label\": ", out);
    write_json_string(out, file.label);
    std::fputs(",\n      \"net_zelts\": ", out);
    write_number(out, file.summary.net_zelts, "null");
    std::fprintf(out, ",\n      \"net_recomputed\": %s,\n      \"trailer\": ",
                 file.summary.net_recomputed ? "true" : "false");
    if (!file.data.trailer.present) {
      std::fputs("null", out);
    } else {
      std::fputs("{", out);
      for (int32_t t = 0; t < TRAILER_NET_LINE; ++t) {
        std::fprintf(out, "%s\n        \"%s\": ", t == 0 ? "" : ",", TRAILER_LINES[t].key);
        write_json_string(out, file.data.trailer.values[t]);
      }
      std::fprintf(out, ",\n        \"%s\": ", TRAILER_LINES[TRAILER_NET_LINE].key);
      write_number(out, file.data.trailer.net_zelts, "null");
      std::fputs("\n      }", out);
    }
    std::fputs(",\n      \"points\": [", out);
    for (int32_t p = 0; p < file.data.point_count; ++p) {
      std::fputs(p == 0 ? "\n        {" : ",\n        {", out);
      write_point_figures(out, file.data.points[p], ", ", POINT_KEYS);
      std::fputs("}", out);
    }
    std::fputs("\n      ]\n    }", out);
  }
  std::fputs("\n  ]\n}\n", out);
}
