// Writing an nlohmann-json value with this archive's own numbers and strings.
#include "json_text.h"

#include "json_out.h"

namespace {
// Appends to out and calls itself for each member or element, so the recursion goes as deep as the
// value is nested. Containers add only punctuation here; the leaves go to the json_out writers or
// are written in place.
void write(std::string* out, const nlohmann::ordered_json& json) {
  using Type = nlohmann::ordered_json::value_t;
  switch (json.type()) {
    case Type::object:
      *out += '{';
      for (auto member = json.begin(); member != json.end(); ++member) {
        // The comma goes before each member but the first, so none trails and an empty object
        // comes out as {}.
        if (member != json.begin()) *out += ',';
        json_string(out, member.key());
        *out += ':';
        write(out, member.value());
      }
      *out += '}';
      break;
    case Type::array:
      *out += '[';
      for (auto element = json.begin(); element != json.end(); ++element) {
        if (element != json.begin()) *out += ',';
        write(out, *element);
      }
      *out += ']';
      break;
    case Type::string:
      json_string(out, json.get_ref<const std::string&>());
      break;
    case Type::number_float:
      json_number(out, json.get<double>());
      break;
    case Type::number_integer:
      json_integer(out, json.get<int64_t>());
      break;
    // Kept apart from the signed case because values above the int64_t maximum, such as
    // 18446744073709551615, fit only uint64_t.
    case Type::number_unsigned:
      *out += std::to_string(json.get<uint64_t>());
      break;
    case Type::boolean:
      *out += json.get<bool>() ? "true" : "false";
      break;
    default:  // null, and the binary and discarded values this archive never makes
      *out += "null";
      break;
  }
}
}  // namespace

std::string json_text(const nlohmann::ordered_json& json) {
  std::string out;
  write(&out, json);
  return out;
}

std::string error_json(const std::string& message) {
  // The inner braces make one key and value pair, which the library reads as an object rather than
  // an array.
  return json_text(nlohmann::ordered_json{{"error", message}});
}
