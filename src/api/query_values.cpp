// Values of a request: counts, run ids, and the list's query with one reason for a bad one.
#include "query_values.h"

#include <cstdlib>

#include "utf8.h"

namespace {
constexpr size_t MOST_FILTER_TEXT = 200;  // bytes of a processor or system filter
constexpr int64_t MOST_FILTER_COUNT = 1 << 30;
}  // namespace

bool is_filter_text(const std::string& text, size_t most) {
  return text.size() <= most && text.find('\0') == std::string::npos && valid_utf8(text) == text;
}

bool read_count(const std::string& text, int64_t low, int64_t high, int64_t* value) {
  if (text.empty() || text.size() > 18) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  *value = std::strtoll(text.c_str(), nullptr, 10);
  return *value >= low && *value <= high;
}

int64_t read_run_id(const std::string& text) {
  if (text.empty() || text.size() > 18 || text[0] == '0') return 0;
  return std::strtoll(text.c_str(), nullptr, 10);
}

bool read_list_query(const std::multimap<std::string, std::string>& params, ListQuery* query,
                     std::string* reason) {
  *query = ListQuery{ORDER_NET, false, 0, DEFAULT_LIMIT, 0, 0, {}, {}, false, false};
  for (const auto& [name, value] : params) {
    bool ok = true;
    if (name == "order") {
      ok = value == "net" || value == "date" || value == "peak";
      query->order = value == "date" ? ORDER_DATE : value == "peak" ? ORDER_PEAK : ORDER_NET;
    } else if (name == "direction") {
      ok = value == "desc" || value == "asc";
      query->ascending = value == "asc";
    } else if (name == "offset") {
      ok = read_count(value, 0, INT64_C(1) << 40, &query->offset);
    } else if (name == "limit") {
      ok = read_count(value, 1, MOST_LIMIT, &query->limit);
    } else if (name == "copies") {
      ok = read_count(value, 1, MOST_FILTER_COUNT, &query->copies);
    } else if (name == "ranks") {
      ok = read_count(value, 1, MOST_FILTER_COUNT, &query->ranks);
    } else if (name == "processor" || name == "os") {
      ok = is_filter_text(value, MOST_FILTER_TEXT);
      (name == "os" ? query->system_text : query->processor_text) = value;
    } else {
      *reason = "unknown parameter \"" + name.substr(0, 40) + "\"";
      return false;
    }
    if (!ok) {
      *reason = "bad value for " + name;
      return false;
    }
  }
  return true;
}
