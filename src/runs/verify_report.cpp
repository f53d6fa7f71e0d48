// The verification report's one list of fields, written to JSON and read back from it.
#include "verify_report.h"

#include <type_traits>

namespace {
// Calls visit(group, key, member) for each stored field of report, in the stored order; group
// is the object the key sits in, or nullptr for the top level.
template <typename Report, typename Visit>
void each_field(Report& report, Visit visit) {
  visit(nullptr, "passed", report.passed);
  visit(nullptr, "kernel_recomputed", report.kernel_checked);
  visit("grid", "width", report.grid.width);
  visit("grid", "height", report.grid.height);
  visit("grid", "max_whole", report.grid.max_whole);
  visit(nullptr, "kernels", report.kernels);
  visit(nullptr, "counts_checked", report.counts_checked);
  visit(nullptr, "largest_count", report.largest_count);
  visit(nullptr, "largest_quality_deviation", report.largest_deviation);
  visit("net_zelts", "stated_in_trailer", report.net_in_trailer);
  visit("net_zelts", "recomputed", report.net_recomputed);
  visit("net_zelts", "allowed_low", report.net_low);
  visit("net_zelts", "allowed_high", report.net_high);
}
}  // namespace

void to_json(nlohmann::ordered_json& json, const VerifyReport& report) {
  json = nlohmann::ordered_json::object();
  each_field(report, [&json](const char* group, const char* key, const auto& member) {
    (group ? json[group] : json)[key] = member;
  });
}

void from_json(const nlohmann::json& json, VerifyReport& report) {
  report = VerifyReport{};
  each_field(report, [&json](const char* group, const char* key, auto& member) {
    using Member = std::remove_reference_t<decltype(member)>;
    const nlohmann::json* object = &json;
    if (group) object = json.contains(group) ? &json[group] : nullptr;
    if (!object || !object->is_object() || !object->contains(key)) return;
    const nlohmann::json& value = (*object)[key];
    if (std::is_same_v<Member, bool> ? value.is_boolean() : value.is_number()) {
      member = value.get<Member>();
    }
  });
}
