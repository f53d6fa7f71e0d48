// Store records into page records: the public file parsed, the report read.
#include "page_views.h"

#include <nlohmann/json.hpp>

#include "private_answers.h"
#include "trailer_value.h"

bool read_verification(const std::string& report, RunVerification* v) {
  const nlohmann::json json = nlohmann::json::parse(report, nullptr, false);
  if (!json.is_object()) return false;
  const auto number = [](const nlohmann::json& object, const char* key) {
    return object.contains(key) && object[key].is_number() ? object[key].get<double>() : 0.0;
  };
  const auto flag = [](const nlohmann::json& object, const char* key) {
    return object.contains(key) && object[key].is_boolean() && object[key].get<bool>();
  };
  const nlohmann::json none = nlohmann::json::object();
  const nlohmann::json& grid = json.contains("grid") ? json["grid"] : none;
  const nlohmann::json& net = json.contains("net_zelts") ? json["net_zelts"] : none;
  *v = RunVerification{flag(json, "passed"),
                       flag(json, "kernel_recomputed"),
                       number(grid, "width"),
                       number(grid, "height"),
                       number(grid, "max_whole"),
                       static_cast<int64_t>(number(json, "kernels")),
                       static_cast<int64_t>(number(json, "counts_checked")),
                       static_cast<int64_t>(number(json, "largest_count")),
                       number(json, "largest_quality_deviation"),
                       flag(net, "stated_in_trailer"),
                       number(net, "recomputed"),
                       number(net, "allowed_low"),
                       number(net, "allowed_high")};
  return true;
}

RunView run_view(const StoredRun& run) {
  RunView view{};
  view.summary = run.summary;
  view.data = run.data;
  if (view.data.trailer.present) {
    view.country = country_of(trailer_value(&view.data.trailer, "address"));
  }
  view.verification_read = read_verification(run.verification, &view.verification);
  return view;
}
