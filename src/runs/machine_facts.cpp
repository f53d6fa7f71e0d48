// A run's machine facts as JSON, written for the upload's header and read back strictly.
#include "machine_facts.h"

#include <cmath>

using nlohmann::json;

namespace {

// The bounds of the numbers: past them a figure is no machine's. A clock of a million MHz, a
// million logical processors, a cache of a terabyte and memory of an exabyte are beyond any.
constexpr double MOST_CLOCK_MHZ = 1e6;
constexpr int64_t MOST_PROCESSORS = 1 << 20;
constexpr int64_t MOST_CACHE_BYTES = int64_t{1} << 40;
constexpr int64_t MOST_MEMORY_BYTES = int64_t{1} << 60;

// The keys of the facts, each beside its field and the bound of its value.
struct TextKey {
  const char* key;
  std::string MachineFacts::*field;
};
struct CountKey {
  const char* key;
  int64_t MachineFacts::*field;
  int64_t most;
};
struct RateKey {
  const char* key;
  double MachineFacts::*field;
};
constexpr TextKey TEXT_KEYS[] = {{"processor_model", &MachineFacts::processor_model},
                                 {"operating_system", &MachineFacts::operating_system},
                                 {"kernel", &MachineFacts::kernel},
                                 {"hypervisor_name", &MachineFacts::hypervisor_name},
                                 {"governor", &MachineFacts::governor}};
constexpr CountKey COUNT_KEYS[] = {
    {"logical_processors", &MachineFacts::logical_processors, MOST_PROCESSORS},
    {"l1d_cache_bytes", &MachineFacts::l1d_cache_bytes, MOST_CACHE_BYTES},
    {"l2_cache_bytes", &MachineFacts::l2_cache_bytes, MOST_CACHE_BYTES},
    {"l3_cache_bytes", &MachineFacts::l3_cache_bytes, MOST_CACHE_BYTES},
    {"memory_bytes", &MachineFacts::memory_bytes, MOST_MEMORY_BYTES}};
constexpr RateKey RATE_KEYS[] = {{"clock_mhz", &MachineFacts::clock_mhz},
                                 {"max_clock_mhz", &MachineFacts::max_clock_mhz}};
constexpr const char* HYPERVISOR_KEY = "hypervisor";

// Whether text is a fact's text: at most LONGEST_FACT_TEXT bytes, no control character.
bool fact_text(const std::string& text) {
  if (text.size() > LONGEST_FACT_TEXT) return false;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// The member key of object, or nullptr when it is missing or null.
const json* member(const json& object, const char* key) {
  const auto found = object.find(key);
  return found == object.end() || found->is_null() ? nullptr : &*found;
}

bool refuse(const char* key, const char* wanted, std::string* reason) {
  *reason = std::string("\"") + key + "\" must be " + wanted;
  return false;
}
}  // namespace

MachineFacts no_machine_facts() {
  MachineFacts facts{};
  facts.hypervisor = -1;
  return facts;
}

void to_json(json& object, const MachineFacts& facts) {
  object = json::object();
  for (const TextKey& k : TEXT_KEYS) {
    if (!(facts.*k.field).empty()) object[k.key] = facts.*k.field;
  }
  for (const RateKey& k : RATE_KEYS) {
    if (facts.*k.field > 0) object[k.key] = facts.*k.field;
  }
  for (const CountKey& k : COUNT_KEYS) {
    if (facts.*k.field > 0) object[k.key] = facts.*k.field;
  }
  if (facts.hypervisor >= 0) object[HYPERVISOR_KEY] = facts.hypervisor == 1;
}

std::string machine_facts_json(const MachineFacts& facts) {
  return json(facts).dump(-1, ' ', true, json::error_handler_t::replace);
}

bool parse_machine_facts(const std::string& text, MachineFacts* facts, std::string* reason) {
  *facts = no_machine_facts();
  if (text.size() > LARGEST_MACHINE_FACTS) {
    *reason = "longer than " + std::to_string(LARGEST_MACHINE_FACTS) + " bytes";
    return false;
  }
  const json object = json::parse(text, nullptr, false);
  if (!object.is_object()) {
    *reason = "not a JSON object";
    return false;
  }
  for (const TextKey& k : TEXT_KEYS) {
    const json* value = member(object, k.key);
    if (value == nullptr) continue;
    if (!value->is_string() || !fact_text(value->get<std::string>())) {
      return refuse(
          k.key,
          ("a text of one line of at most " + std::to_string(LONGEST_FACT_TEXT) + " bytes").c_str(),
          reason);
    }
    facts->*k.field = value->get<std::string>();
  }
  for (const RateKey& k : RATE_KEYS) {
    const json* value = member(object, k.key);
    if (value == nullptr) continue;
    const double mhz = value->is_number() ? value->get<double>() : -1;
    if (!(mhz > 0 && mhz < MOST_CLOCK_MHZ)) {
      return refuse(k.key, "a number of MHz above 0 and below 1000000", reason);
    }
    facts->*k.field = mhz;
  }
  for (const CountKey& k : COUNT_KEYS) {
    const json* value = member(object, k.key);
    if (value == nullptr) continue;
    const int64_t count = value->is_number_integer() ? value->get<int64_t>() : -1;
    if (count < 1 || count > k.most) {
      return refuse(k.key, ("a whole number from 1 to " + std::to_string(k.most)).c_str(), reason);
    }
    facts->*k.field = count;
  }
  if (const json* value = member(object, HYPERVISOR_KEY)) {
    if (!value->is_boolean()) return refuse(HYPERVISOR_KEY, "true or false", reason);
    facts->hypervisor = value->get<bool>() ? 1 : 0;
  }
  return true;
}
