// The JSON of the list and of one run, and the CSV of a run's points.
#include "run_json.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "json_out.h"
#include "private_answers.h"
#include "results_parse.h"

namespace {
// Seconds since 1970 as ISO 8601 in UTC, e.g. 2026-12-14T06:44:10Z.
std::string iso_time(int64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

void field(std::string* out, const char* key, int64_t value) {
  json_key(out, key);
  json_integer(out, value);
  *out += ',';
}

void field(std::string* out, const char* key, double value) {
  json_key(out, key);
  json_number(out, value);
  *out += ',';
}

void field(std::string* out, const char* key, const std::string& value) {
  json_key(out, key);
  json_string(out, value);
  *out += ',';
}

// The summary's fields, each followed by a comma.
void summary_fields(std::string* out, const Archive* archive, const RunSummary& run) {
  field(out, "id", run.id);
  field(out, "url", run_url(archive, run.id));
  field(out, "received", iso_time(run.received));
  field(out, "net_zelts", run.net_zelts);
  field(out, "net_source", std::string(run.net_in_trailer ? "trailer" : "data lines"));
  field(out, "peak_zelts", run.peak_zelts);
  field(out, "point_count", run.point_count);
  field(out, "largest_count", run.largest_count);
  field(out, "copies", run.copies);
  field(out, "ranks", run.ranks);
  field(out, "kernels", run.kernels);
  field(out, "hosts", run.hosts);
  field(out, "date_taken", run.date_taken);
  field(out, "model", run.model);
  field(out, "operating_system", run.operating_system);
  field(out, "processor", run.processor);
  if (run.hidden) *out += "\"hidden\":true,";
  *out += "\"verified\":true,";
}

void close_object(std::string* out) {
  if (out->back() == ',') out->pop_back();
  *out += '}';
}

void points_json(std::string* out, const std::vector<DataPoint>& points) {
  json_key(out, "points");
  *out += '[';
  for (const DataPoint& point : points) {
    *out += '{';
    field(out, "seconds_per_call", point.time);
    field(out, "zelts", point.rate);
    field(out, "quality", point.quality);
    field(out, "subintervals", static_cast<int64_t>(point.subintervals));
    field(out, "memory_bytes", point.memory);
    close_object(out);
    *out += ',';
  }
  if (out->back() == ',') out->pop_back();
  *out += "],";
}

// The trailer's public lines by their keys; the private ones are left out, the address line
// gives only its country.
void trailer_json(std::string* out, const Trailer& trailer) {
  json_key(out, "trailer");
  if (!trailer.present) {
    *out += "null,";
    return;
  }
  *out += '{';
  for (int32_t i = 0; i < TRAILER_LINE_COUNT; ++i) {
    const char* key = TRAILER_LINES[i].key;
    if (std::strcmp(key, "address") == 0) field(out, "country", country_of(trailer.values[i]));
    bool is_private = false;
    for (const char* hidden : PRIVATE_KEYS)
      is_private = is_private || std::strcmp(key, hidden) == 0;
    if (is_private) continue;
    if (TRAILER_LINES[i].value == VALUE_NET) {
      field(out, key, trailer.net_zelts);
    } else {
      field(out, key, trailer.values[i]);
    }
  }
  close_object(out);
  *out += ',';
}

void headers_json(std::string* out, const ResultsData& data) {
  json_key(out, "copies_header");
  if (data.header.present) {
    *out += '{';
    field(out, "copies", static_cast<int64_t>(data.header.copies));
    field(out, "placement", data.header.placement);
    field(out, "topology", data.header.topology);
    close_object(out);
    *out += ',';
  } else {
    *out += "null,";
  }
  json_key(out, "cluster");
  if (!data.cluster.present) {
    *out += "null,";
    return;
  }
  *out += '{';
  field(out, "ranks", static_cast<int64_t>(data.cluster.ranks));
  field(out, "copies", static_cast<int64_t>(data.cluster.copies));
  json_key(out, "hosts");
  *out += '[';
  for (const ClusterHost& host : data.cluster.hosts) {
    *out += '{';
    field(out, "ranks", static_cast<int64_t>(host.ranks));
    field(out, "name", host.name);
    field(out, "topology", host.topology);
    close_object(out);
    *out += ',';
  }
  if (out->back() == ',') out->pop_back();
  *out += "]},";
}
}  // namespace

std::string list_json(const Archive* archive, const std::vector<RunSummary>& runs, int64_t total,
                      int64_t offset, int64_t limit) {
  std::string out = "{";
  field(&out, "total", total);
  field(&out, "offset", offset);
  field(&out, "limit", limit);
  out += "\"runs\":[";
  for (const RunSummary& run : runs) {
    out += '{';
    summary_fields(&out, archive, run);
    close_object(&out);
    out += ',';
  }
  if (out.back() == ',') out.pop_back();
  out += "]}";
  return out;
}

std::string run_json(const Archive* archive, const StoredRun& run) {
  const int64_t id = run.summary.id;
  std::string out = "{";
  summary_fields(&out, archive, run.summary);
  points_json(&out, run.data.points);
  trailer_json(&out, run.data.trailer);
  headers_json(&out, run.data);
  json_key(&out, "verification");
  out += run.verification;  // written by ingest as JSON
  out += ',';
  field(&out, "file_url", archive->public_url + "/api/runs/" + std::to_string(id) + "/file");
  field(&out, "csv_url", archive->public_url + "/api/runs/" + std::to_string(id) + "/points.csv");
  close_object(&out);
  return out;
}

std::string points_csv(const ResultsData& data) {
  std::string out = "seconds_per_call,zelts,quality,subintervals,memory_bytes\r\n";
  for (const DataPoint& point : data.points) {  // with the file's own digits
    char line[160];
    std::snprintf(line, sizeof line, "%.10f,%.0f,%.0f,%.0f,%lld\r\n", point.time, point.rate,
                  point.quality, point.subintervals, static_cast<long long>(point.memory));
    out += line;
  }
  return out;
}

std::string error_json(const std::string& message) {
  std::string out = "{";
  json_key(&out, "error");
  json_string(&out, message);
  return out + "}";
}
