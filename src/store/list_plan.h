// The SQL of a list of runs: its filters as conditions, and the plan that finds its page.
#ifndef VANT_STORE_LIST_PLAN_H
#define VANT_STORE_LIST_PLAN_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "db.h"
#include "ranked_counts.h"
#include "run_records.h"

/*
** A list's conditions: a fixed test each, every value a parameter ($? in the test, once or more:
** the same value), each of its columns but hidden and implausible written @column.
*/
struct ListFilter {
  std::vector<std::string> conditions;
  std::vector<Param> params;
  std::vector<std::string> patterns;  // of the text filters, which their parameters point into
  bool filters_runs = false;          // a condition beyond hidden and implausible
};

// The conditions of query's filters: public runs that are not implausible (or, asked for, those
// that are), unless it asks for every run with the hidden ones.
ListFilter list_filter(const ListQuery* query);

/*
** Whether query's filter keeps to the ranked runs (public, not implausible), of all processors,
** of one kind or of one group (scope then says which), and to nothing else: whose total the
** kept counts hold. Never for a query of the best run per processor.
*/
bool ranked_runs_only(const ListQuery* query, const ListFilter& filter, RankScope* scope);

/*
** "SELECT COUNT(*) FROM runs WHERE ...": the runs filter matches (the processor texts among
** them, for a query of the best run per processor), its parameters filter's.
*/
std::string list_count_sql(const ListQuery* query, const ListFilter& filter);

/*
** "SELECT columns FROM runs WHERE ... ORDER BY ... LIMIT $n OFFSET $m": query's page of a list
** whose filter matches total runs, in query's order (then by id the same way). Its parameters
** are filter's, then the limit and the offset. For a query of the best run per processor, the
** runs are those whose net figure is their processor text's highest (the lowest id among equals)
** and total counts those texts.
*/
std::string list_page_sql(const ListQuery* query, const ListFilter& filter,
                          const std::string& columns, int64_t total);

#endif
