// A list's filters as SQL conditions, and the plan, order and page of its statement.
#include "list_plan.h"

#include <utility>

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

// The conditions of filter after WHERE, written for plan.
std::string list_conditions(const ListFilter& filter, ListPlan plan) {
  std::string where = "1 = 1";
  for (size_t i = 0; i < filter.conditions.size(); ++i) {
    where.append(" AND ");
    for (const char* c = filter.conditions[i].c_str(); *c != '\0'; ++c) {
      if (*c == '@') {
        if (plan == LIST_BY_ORDER) where += '+';
      } else if (c[0] == '$' && c[1] == '?') {
        where.append("$").append(std::to_string(i + 1));
        ++c;
      } else {
        where += *c;
      }
    }
  }
  return where;
}

// " FROM runs WHERE ..." with the filter's conditions, written for plan.
std::string list_where(const ListFilter& filter, ListPlan plan) {
  return " FROM runs WHERE " + list_conditions(filter, plan);
}

// The column of a list's order.
const char* order_column(RunOrder order) {
  switch (order) {
    case ORDER_DATE:
      return "received";
    case ORDER_PEAK:
      return "peak_zelts";
    case ORDER_KERNELS:
      return "kernels";
    case ORDER_NET:
      break;
  }
  return "net_zelts";
}

/*
** The best run per processor text: the distinct texts of the matches, then each one's first
** match in its index of net figure (the highest, the lowest id among equals), sorted like a few
** matches. The filter's conditions are written twice with the same parameters.
*/
std::string best_page_sql(const ListQuery* q, const ListFilter& filter,
                          const std::string& columns) {
  const char* const direction = q->ascending ? " ASC" : " DESC";
  const std::string conditions = list_conditions(filter, LIST_BY_FILTERS);
  const size_t filters = filter.params.size();
  std::string sql = "SELECT ";
  sql.append(columns).append(" FROM runs WHERE id IN (SELECT (SELECT id FROM runs WHERE ");
  sql.append(conditions).append(" AND processor = texts.processor");
  sql.append(" ORDER BY net_zelts DESC, id ASC LIMIT 1) FROM (SELECT DISTINCT processor FROM runs");
  sql.append(" WHERE ").append(conditions).append(") AS texts) ORDER BY ");
  sql.append(order_column(q->order)).append(direction).append(", id").append(direction);
  sql.append(" LIMIT $").append(std::to_string(filters + 1));
  sql.append(" OFFSET $").append(std::to_string(filters + 2));
  return sql;
}
}  // namespace

ListFilter list_filter(const ListQuery* q) {
  ListFilter filter;
  const auto add = [&filter](std::string test, Param param) {
    filter.filters_runs = filter.filters_runs || test.find('@') != std::string::npos;
    filter.conditions.push_back(std::move(test));
    filter.params.push_back(param);
  };
  // Each text filter's pattern is kept in filter, whose parameter points into it.
  const auto add_text = [&filter, &add](const std::string& test, const std::string& text) {
    if (text.empty()) return;
    filter.patterns.push_back(contains_pattern(search_key(text)));
    add(test, text_param(filter.patterns.back()));
  };
  const auto finds_key = [](const char* column) {
    std::string test = "@";
    test.append(column).append(" IN (SELECT id FROM search_keys WHERE key LIKE $? ESCAPE '\\')");
    return test;
  };
  filter.patterns.reserve(4);  // never moved once a parameter points into one
  if (q->only_hidden) {
    add("hidden = $?", int_param(1));
  } else if (!q->with_hidden) {
    add("hidden = $?", int_param(0));
    add("implausible = $?", int_param(q->implausible ? 1 : 0));
  }
  if (q->kind != LIST_ANY_KIND) add("@kind = $?", int_param(q->kind));
  if (q->copies > 0) add("@copies = $?", int_param(q->copies));
  if (q->ranks > 0) add("@ranks = $?", int_param(q->ranks));
  add_text(finds_key("processor_key_id"), q->processor_text);
  if (!q->group_key.empty()) add("@group_key = $?", text_param(q->group_key));
  add_text(finds_key("system_key_id"), q->system_text);
  add_text(finds_key("model_key_id"), q->model_text);
  std::string any_test = "(";  // appended, not added: g++ 12 misreads the sum (-Wrestrict)
  any_test.append(finds_key("model_key_id")).append(" OR ").append(finds_key("processor_key_id"));
  add_text(any_test.append(" OR ").append(finds_key("system_key_id")).append(")"), q->any_text);
  return filter;
}

bool ranked_runs_only(const ListQuery* q, const ListFilter& filter, RankScope* scope) {
  const std::vector<std::string>& c = filter.conditions;
  const size_t count = c.size();
  if (q->best_per_processor || count < 2 || count > 3) return false;
  if (c[0] != "hidden = $?" || c[1] != "implausible = $?") return false;
  if (filter.params[0].integer != 0 || filter.params[1].integer != 0) return false;
  *scope = RankScope{RANK_ALL, q->group_key, q->kind};
  if (count == 2) return true;
  scope->scope = c[2] == "@group_key = $?" ? RANK_GROUP : RANK_KIND;
  return c[2] == "@group_key = $?" || c[2] == "@kind = $?";
}

std::string list_count_sql(const ListQuery* q, const ListFilter& filter) {
  if (q->best_per_processor) {
    return "SELECT COUNT(DISTINCT processor)" + list_where(filter, LIST_BY_FILTERS);
  }
  return "SELECT COUNT(*)" + list_where(filter, LIST_BY_FILTERS);
}

std::string list_page_sql(const ListQuery* q, const ListFilter& filter, const std::string& columns,
                          int64_t total) {
  if (q->best_per_processor) return best_page_sql(q, filter, columns);
  const ListPlan plan = total > MOST_SORTED_MATCHES ? LIST_BY_ORDER : LIST_BY_FILTERS;
  const char* const column = order_column(q->order);
  const char* const direction = q->ascending ? " ASC" : " DESC";
  const char* const sorted = plan == LIST_BY_FILTERS && filter.filters_runs ? "+" : "";
  const size_t filters = filter.params.size();
  std::string sql = "SELECT " + columns + list_where(filter, plan);
  sql.append(" ORDER BY ").append(sorted).append(column).append(direction);
  sql.append(", ").append(sorted).append("id").append(direction).append(" LIMIT $");
  sql.append(std::to_string(filters + 1)).append(" OFFSET $").append(std::to_string(filters + 2));
  return sql;
}
