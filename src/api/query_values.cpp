// Values of a request: counts, run ids, and the list's query with the reasons for bad values.
#include "query_values.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "utf8.h"

namespace {
// Turns text from a request's path and query into bounded numbers, checked filter texts and a
// ListQuery. read_list_query starts from defaults, finds each name in LIST_PARAMS, and only then
// lets read_list_param parse the value. Each value is read into a copy that replaces the query
// only on success, so a bad parameter leaves the others' values intact. Refusals are gathered
// instead of ending at the first.
constexpr size_t MOST_FILTER_TEXT = 200;  // bytes of a text filter
constexpr int64_t MOST_FILTER_COUNT = 1 << 30;
}  // namespace

// Empty text passes. The size is tested first, which bounds the work of valid_utf8; text passes
// only if that call gives it back unchanged.
bool is_filter_text(const std::string& text, size_t most) {
  return text.size() <= most && text.find('\0') == std::string::npos && valid_utf8(text) == text;
}

bool read_count(const std::string& text, int64_t low, int64_t high, int64_t* value) {
  // 18 digits stay below 2^63, so strtoll cannot overflow. Signs and spaces fail the digit test
  // below; leading zeros pass, so "007" reads as 7.
  if (text.empty() || text.size() > 18) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  *value = std::strtoll(text.c_str(), nullptr, 10);
  // An out-of-range number is stored all the same: limit=501 leaves 501 in *value and returns
  // false, so a caller must drop it.
  return *value >= low && *value <= high;
}

int64_t read_run_id(const std::string& text) {
  // A leading zero gives 0, so "0" and "007" name no run; fetch_run answers id 0 as not found.
  if (text.empty() || text.size() > 18 || text[0] == '0') return 0;
  return std::strtoll(text.c_str(), nullptr, 10);
}

namespace {
// What each of the list's parameters takes, in words.
const struct {
  const char* name;
  const char* allowed;
} LIST_PARAMS[] = {
    {"order", "net, peak, date or kernels"},
    {"direction", "desc or asc"},
    {"offset", "a whole number from 0 to 1099511627776"},
    {"limit", "a whole number from 1 to 500"},
    {"copies", "a whole number from 1 to 1073741824"},
    {"ranks", "a whole number from 1 to 1073741824"},
    {"implausible", "1 for the runs taken out of the ranking, or 0"},
    {"group", "a processor group's key of at most 200 bytes"},
    {"processor", "text of at most 200 bytes"},
    {"os", "text of at most 200 bytes"},
    {"model", "text of at most 200 bytes"},
    {"q", "text of at most 200 bytes"},
    {"view", "all, or best for each processor's best run"},
    {"kind", "one-copy, copies, cluster or all"},
};
constexpr int64_t MOST_OFFSET = INT64_C(1) << 40;
// LIST_PARAMS spells these limits out in words, so changing a constant stops the build here until
// the wording is changed too.
static_assert(MOST_LIMIT == 500 && MOST_FILTER_COUNT == 1073741824 && MOST_FILTER_TEXT == 200 &&
              MOST_OFFSET == INT64_C(1099511627776));

// Reads one known parameter's value into query; false when the value is bad.
bool read_list_param(const std::string& name, const std::string& value, ListQuery* query) {
  if (name == "order") {
    for (int32_t order = ORDER_NET; order <= ORDER_KERNELS; ++order) {
      if (value == ORDER_NAMES[order]) query->order = static_cast<RunOrder>(order);
    }
    // An unmatched value leaves query->order as it came: with the default, "size" is compared with
    // "net" and refused.
    return value == ORDER_NAMES[query->order];
  }
  if (name == "direction") {
    query->ascending = value == "asc";
    return value == "desc" || value == "asc";
  }
  if (name == "kind") {
    for (int32_t kind = LIST_ONE_COPY; kind <= LIST_ANY_KIND; ++kind) {
      if (value == KIND_NAMES[kind]) query->kind = static_cast<ListKind>(kind);
    }
    return value == KIND_NAMES[query->kind];
  }
  if (name == "view") {
    query->best_per_processor = value == "best";
    return value == "all" || value == "best";
  }
  if (name == "offset") return read_count(value, 0, MOST_OFFSET, &query->offset);
  if (name == "limit") return read_count(value, 1, MOST_LIMIT, &query->limit);
  if (name == "copies") return read_count(value, 1, MOST_FILTER_COUNT, &query->copies);
  if (name == "ranks") return read_count(value, 1, MOST_FILTER_COUNT, &query->ranks);
  if (name == "implausible") {
    query->implausible = value == "1";
    return value == "0" || value == "1";
  }
  // Any name not handled above lands in any_text, so a new row in LIST_PARAMS needs its own branch
  // here.
  std::string* const text = name == "processor" ? &query->processor_text
                            : name == "os"      ? &query->system_text
                            : name == "group"   ? &query->group_key
                            : name == "model"   ? &query->model_text
                                                : &query->any_text;
  *text = value;
  return is_filter_text(value, MOST_FILTER_TEXT);
}
}  // namespace

bool read_list_query(const std::multimap<std::string, std::string>& params, ListKind kind,
                     ListQuery* query, std::vector<RefusedParam>* refused) {
  *query = ListQuery{ORDER_NET, false, 0,  DEFAULT_LIMIT, 0,  0,  {},    {},
                     false,     false, {}, false,         {}, {}, false, kind};
  refused->clear();
  // upper_bound jumps past equal keys, so a repeated name is handled once and gives one refusal.
  for (auto at = params.begin(); at != params.end(); at = params.upper_bound(at->first)) {
    const std::string& name = at->first;
    const auto known = std::find_if(std::begin(LIST_PARAMS), std::end(LIST_PARAMS),
                                    [&name](const auto& p) { return name == p.name; });
    if (known == std::end(LIST_PARAMS)) {
      refused->push_back({name, "unknown parameter \"" + name.substr(0, 40) + "\"", {}, false});
    } else if (params.count(name) > 1) {
      // Tested before the value is looked at, so a repeated name is refused even where one of its
      // values is empty.
      refused->push_back({name, name + " given more than once", known->allowed, true});
    } else if (!at->second.empty()) {
      ListQuery read = *query;  // a bad value leaves the parameter's default
      if (read_list_param(name, at->second, &read)) {
        *query = std::move(read);
      } else {
        refused->push_back({name, "bad value for " + name, known->allowed, false});
      }
    }
  }
  return refused->empty();
}
