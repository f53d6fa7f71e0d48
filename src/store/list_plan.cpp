// A list's filters as SQL conditions, and the plan, order and page of its statement.
#include "list_plan.h"

#include <cstring>

#include "store.h"

namespace {
// A LIKE pattern that finds key anywhere, its own wildcards taken literally.
std::string contains_pattern(const std::string& key) {
  std::string pattern = "%";
  for (char c : key) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

/*
** How a filtered list finds its page. A few matches are found through the filters' indexes and
** sorted (the order's index unused); many are met walking the index of the list's order, the
** filters tested on each run passed (their indexes unused) until the page is full: with more
** than MOST_SORTED_MATCHES matches, at most (offset + limit) x runs / MOST_SORTED_MATCHES runs
** are passed. Each index is kept from the other plan by a unary + before its column, which
** changes no value; the count always reads the filters' indexes.
*/
enum ListPlan : int32_t { LIST_BY_FILTERS = 0, LIST_BY_ORDER = 1 };
constexpr int64_t MOST_SORTED_MATCHES = 2000;

// Whether column leads every order's index (hidden, then implausible).
bool leads_indexes(const char* column) {
  return std::strcmp(column, "hidden") == 0 || std::strcmp(column, "implausible") == 0;
}

// " FROM runs WHERE ..." with the filter's conditions, written for plan.
std::string list_where(const ListFilter& filter, ListPlan plan) {
  std::string where = " FROM runs WHERE 1 = 1";
  for (size_t i = 0; i < filter.conditions.size(); ++i) {
    const auto& [column, test] = filter.conditions[i];
    where.append(" AND ").append(plan == LIST_BY_ORDER && !leads_indexes(column) ? "+" : "");
    where.append(column);
    const std::string text = test;
    const size_t mark = text.find("$?");
    where.append(" ").append(text, 0, mark + 1).append(std::to_string(i + 1));
    where.append(text, mark + 2, std::string::npos);
  }
  return where;
}
}  // namespace

ListFilter list_filter(const ListQuery* q) {
  ListFilter filter;
  filter.patterns.reserve(2);
  const auto add = [&filter](const char* column, const char* test, Param param) {
    filter.conditions.emplace_back(column, test);
    filter.params.push_back(param);
    filter.filters_runs = filter.filters_runs || !leads_indexes(column);
  };
  const char* const FINDS_KEY = "IN (SELECT id FROM search_keys WHERE key LIKE $? ESCAPE '\\')";
  if (q->only_hidden) {
    add("hidden", "= $?", int_param(1));
  } else if (!q->with_hidden) {
    add("hidden", "= $?", int_param(0));
    add("implausible", "= $?", int_param(q->implausible ? 1 : 0));
  }
  if (q->copies > 0) add("copies", "= $?", int_param(q->copies));
  if (q->ranks > 0) add("ranks", "= $?", int_param(q->ranks));
  if (!q->processor_text.empty()) {
    filter.patterns.push_back(contains_pattern(search_key(q->processor_text)));
    add("processor_key_id", FINDS_KEY, text_param(filter.patterns.back()));
  }
  if (!q->group_key.empty()) add("group_key", "= $?", text_param(q->group_key));
  if (!q->system_text.empty()) {
    filter.patterns.push_back(contains_pattern(search_key(q->system_text)));
    add("system_key_id", FINDS_KEY, text_param(filter.patterns.back()));
  }
  return filter;
}

std::string list_count_sql(const ListFilter& filter) {
  return "SELECT COUNT(*)" + list_where(filter, LIST_BY_FILTERS);
}

std::string list_page_sql(const ListQuery* q, const ListFilter& filter, const std::string& columns,
                          int64_t total) {
  const ListPlan plan = total > MOST_SORTED_MATCHES ? LIST_BY_ORDER : LIST_BY_FILTERS;
  const char* const column = q->order == ORDER_DATE   ? "received"
                             : q->order == ORDER_PEAK ? "peak_zelts"
                                                      : "net_zelts";
  const char* const direction = q->ascending ? " ASC" : " DESC";
  const char* const sorted = plan == LIST_BY_FILTERS && filter.filters_runs ? "+" : "";
  const size_t filters = filter.params.size();
  std::string sql = "SELECT " + columns + list_where(filter, plan);
  sql.append(" ORDER BY ").append(sorted).append(column).append(direction);
  sql.append(", ").append(sorted).append("id").append(direction).append(" LIMIT $");
  sql.append(std::to_string(filters + 1)).append(" OFFSET $").append(std::to_string(filters + 2));
  return sql;
}
