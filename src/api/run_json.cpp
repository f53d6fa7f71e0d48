// The JSON of the list and of one run, and the CSV of a run's points.
#include "run_json.h"

#include <cstdio>
#include <cstring>

#include "data_point_keys.h"
#include "json_text.h"
#include "log_line.h"
#include "private_answers.h"
#include "processor_group.h"
#include "run_marks.h"

using nlohmann::ordered_json;

// The records the API writes as they are, found by nlohmann-json beside them.
void to_json(ordered_json& json, const DataPoint& point) {
  json = {{DATA_POINT_KEYS.time, point.time},
          {DATA_POINT_KEYS.rate, point.rate},
          {DATA_POINT_KEYS.quality, point.quality},
          {DATA_POINT_KEYS.subintervals, static_cast<int64_t>(point.subintervals)},
          {DATA_POINT_KEYS.memory, point.memory}};
}

void to_json(ordered_json& json, const CopiesHeader& header) {
  json = {
      {"copies", header.copies}, {"placement", header.placement}, {"topology", header.topology}};
}

void to_json(ordered_json& json, const ClusterHost& host) {
  json = {{"ranks", host.ranks}, {"name", host.name}, {"topology", host.topology}};
}

void to_json(ordered_json& json, const ClusterHeader& cluster) {
  json = {{"ranks", cluster.ranks}, {"copies", cluster.copies}, {"hosts", cluster.hosts}};
}

void to_json(ordered_json& json, const RunMark& mark) {
  json = {{"kind", mark_kind_name(mark.kind)},
          {"implausible", mark.implausible},
          {"figure", mark.figure},
          {"threshold", mark.threshold},
          {"reason", mark.reason},
          {"cleared", mark.cleared}};
  if (mark.cleared) {
    json["cleared_by"] = mark.cleared_by;
    json["cleared_at"] = iso_utc_time(mark.cleared_at);
    json["cleared_note"] = mark.cleared_note;
  }
}

// A rank, or null for a run that is not ranked.
static ordered_json rank_json(int64_t rank) {
  return rank > 0 ? ordered_json(rank) : ordered_json(nullptr);
}

void to_json(ordered_json& json, const RunStanding& standing) {
  const bool ranked = standing.rank_group > 0;
  json = {{"rank_all", rank_json(standing.rank_all)},
          {"of_all", standing.of_all},
          {"group_key", standing.group_key},
          {"group_name", standing.group_name},
          {"group_from", standing.group_from_facts ? "vant-submit" : "file"},
          {"rank_group", rank_json(standing.rank_group)},
          {"of_group", standing.of_group},
          {"percentile_group", ranked ? ordered_json(standing.percentile_group) : nullptr},
          {"group_nets", standing.group_nets},
          {"kind", KIND_NAMES[group_kind(standing.group_key)]},
          {"rank_kind", rank_json(standing.rank_kind)},
          {"of_kind", standing.of_kind}};
}

// What the machine did during the sweep, as the file states it; null for a figure not known.
void to_json(ordered_json& json, const SweepConditions& during) {
  json = {
      {"steal_percent", during.steal_known ? ordered_json(during.steal_percent) : nullptr},
      {"busy_processors", during.load_known ? ordered_json(during.busy_processors) : nullptr},
      {"processors", during.load_known ? ordered_json(during.processors) : nullptr},
      {"throttle_events", during.throttle_known ? ordered_json(during.throttle_events) : nullptr}};
}

namespace {
/*
** What the archive checked of a run and what it takes as sent: the work is recomputed (and the
** sweep's rules held); the times and all that follows from them, the copies and ranks, and the
** machine's texts are the sender's word.
*/
ordered_json checked_json() {
  return {{"work", "recomputed"},
          {"times", "as sent"},
          {"copies_and_ranks", "as sent"},
          {"machine_texts", "as sent"}};
}

// The summary's fields, as the list and the run both begin.
ordered_json summary_json(const Archive* archive, const RunSummary& run) {
  ordered_json json = {
      {"id", run.id},
      {"url", run_url(archive, run.id)},
      {"received", iso_utc_time(run.received)},
      {"net_zelts", run.net_zelts},
      {"net_source", run.net_in_trailer ? "trailer" : "data lines"},
      {"peak_zelts", run.peak_zelts},
      {"point_count", run.point_count},
      {"largest_count", run.largest_count},
      {"copies", run.copies},
      {"ranks", run.ranks},
      {"kernels", run.kernels},
      {"hosts", run.hosts > 0 ? ordered_json(run.hosts) : nullptr},
      {"date_taken", run.date_taken.empty() ? nullptr : ordered_json(run.date_taken)},
      {"model", run.model},
      {"operating_system", run.operating_system},
      {"processor", run.processor}};
  if (run.hidden) json["hidden"] = true;
  json["verified"] = true;
  json["marks"] = run.marks;
  return json;
}

// The trailer's public lines by their keys; the private ones are left out, the address line
// gives only its country. null when the run was not submitted.
ordered_json trailer_json(const Trailer& trailer) {
  if (!trailer.present) return nullptr;
  ordered_json json = ordered_json::object();
  for (int32_t i = 0; i < TRAILER_LINE_COUNT; ++i) {
    const char* key = TRAILER_LINES[i].key;
    if (std::strcmp(key, "address") == 0) json["country"] = country_of(trailer.values[i]);
    bool is_private = false;
    for (const char* hidden : PERSONAL_KEYS)
      is_private = is_private || std::strcmp(key, hidden) == 0;
    if (is_private) continue;
    if (TRAILER_LINES[i].value == VALUE_NET) {
      json[key] = trailer.net_zelts;
    } else {
      json[key] = trailer.values[i];
    }
  }
  return json;
}

/*
** How the run's speed was judged (judge_speed): "judged" false when no clock rate was claimed,
** so it was not judged for speed at its own clock, only at the fastest shipped clock; the clock
** the floor was applied at and whose it was; each claim, null where none was made.
*/
ordered_json speed_json(const StoredRun& run) {
  const SpeedJudgement speed =
      judge_speed(run.data, run.has_machine_facts ? &run.machine_facts : nullptr);
  const auto claim = [](double mhz) { return mhz > 0 ? ordered_json(mhz) : nullptr; };
  return {{"judged", speed.clock_claimed},
          {"clock_mhz", speed.judged_mhz},
          {"clock_from", speed.source},
          {"trailer_clock_mhz", claim(speed.trailer_mhz)},
          {"facts_clock_mhz", claim(speed.facts_mhz)}};
}

// The machine facts as reported, each one the machine gave; null when none were sent.
ordered_json machine_facts_object(const StoredRun& run) {
  if (!run.has_machine_facts) return nullptr;
  ordered_json json = {{"reported_by", "vant-submit"}};
  const nlohmann::json facts = run.machine_facts;
  for (const auto& [key, value] : facts.items()) json[key] = value;
  return json;
}
}  // namespace

std::string list_json(const Archive* archive, const std::vector<RunSummary>& runs, int64_t total,
                      const ListQuery& query) {
  ordered_json json = {{"total", total},
                       {"offset", query.offset},
                       {"limit", query.limit},
                       {"kind", KIND_NAMES[query.kind]}};
  ordered_json& list = json["runs"] = ordered_json::array();
  for (const RunSummary& run : runs) list.push_back(summary_json(archive, run));
  return json_text(json);
}

namespace {
// Whether a spreadsheet could run text as a formula, whole or split (see csv_text).
bool runs_as_formula(const std::string& text) {
  if (!text.empty() && (text[0] == '\t' || text[0] == '\r')) return true;
  bool part_begins = true;
  for (const char c : text) {
    if (c == ',' || c == ';' || c == '\t' || c == '\r' || c == '\n') {
      part_begins = true;
    } else if (part_begins && c != ' ') {
      if (c == '=' || c == '+' || c == '-' || c == '@') return true;
      part_begins = false;
    }
  }
  return false;
}
}  // namespace

void csv_text(std::string* out, const std::string& text) {
  const bool formula = runs_as_formula(text);
  const bool quoted = formula || text.find_first_of(",\"\r\n") != std::string::npos;
  if (quoted) *out += '"';
  if (formula) *out += '\'';
  for (const char c : text) {
    if (c == '"') *out += '"';
    *out += c;
  }
  if (quoted) *out += '"';
}

std::string list_csv(const Archive* archive, const std::vector<RunSummary>& runs,
                     int64_t first_place) {
  std::string out =
      "place,id,url,received,net_zelts,net_source,peak_zelts,copies,ranks,kernels,hosts,"
      "date_taken,model,processor,operating_system\r\n";
  int64_t place = first_place;
  for (const RunSummary& run : runs) {
    char figures[200];
    std::snprintf(figures, sizeof figures, ",%.6f,%s,%.0f,%lld,%lld,%lld,%lld,", run.net_zelts,
                  run.net_in_trailer ? "trailer" : "data lines", run.peak_zelts,
                  static_cast<long long>(run.copies), static_cast<long long>(run.ranks),
                  static_cast<long long>(run.kernels), static_cast<long long>(run.hosts));
    out.append(std::to_string(place++)).append(",").append(std::to_string(run.id)).append(",");
    csv_text(&out, run_url(archive, run.id));
    out.append(",").append(iso_utc_time(run.received)).append(figures);
    for (const std::string* text : {&run.date_taken, &run.model, &run.processor}) {
      csv_text(&out, *text);
      out += ',';
    }
    csv_text(&out, run.operating_system);
    out += "\r\n";
  }
  return out;
}

std::string run_json(const Archive* archive, const StoredRun& run) {
  const std::string run_api = archive->public_url + "/api/runs/" + std::to_string(run.summary.id);
  ordered_json json = summary_json(archive, run.summary);
  json["checked"] = checked_json();
  json["standing"] = run.standing;
  json["speed"] = speed_json(run);
  json["points"] = run.data.points;
  json["trailer"] = trailer_json(run.data.trailer);
  json["copies_header"] = run.data.header.present ? ordered_json(run.data.header) : nullptr;
  json["cluster"] = run.data.cluster.present ? ordered_json(run.data.cluster) : nullptr;
  json["during_run"] =
      run.data.conditions.present ? ordered_json(run.data.conditions.during) : nullptr;
  json["verification"] = run.verification_read ? ordered_json(run.verification) : nullptr;
  json["machine_facts"] = machine_facts_object(run);
  json["file_url"] = run_api + "/file";
  json["csv_url"] = run_api + "/points.csv";
  return json_text(json);
}

std::string points_csv(const ResultsData& data) {
  const DataPointKeys& keys = DATA_POINT_KEYS;
  std::string out = std::string(keys.time) + "," + keys.rate + "," + keys.quality + "," +
                    keys.subintervals + "," + keys.memory + "\r\n";
  for (const DataPoint& point : data.points) {  // with the file's own digits
    char line[160];
    std::snprintf(line, sizeof line, "%.10f,%.0f,%.0f,%.0f,%lld\r\n", point.time, point.rate,
                  point.quality, point.subintervals, static_cast<long long>(point.memory));
    out += line;
  }
  return out;
}
