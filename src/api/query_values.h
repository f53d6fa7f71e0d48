// Values read from a request's path and query, as the API and the pages take them.
#ifndef VANT_QUERY_VALUES_H
#define VANT_QUERY_VALUES_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "run_records.h"

// The runs of a list when the request names no other number, and the most it may name.
constexpr int64_t DEFAULT_LIMIT = 50;
constexpr int64_t MOST_LIMIT = 500;

// A list's parameter that was refused: its name, why, and what it takes (empty when unknown).
struct RefusedParam {
  std::string name;
  std::string reason;   // one line: "bad value for copies", "copies given more than once"
  std::string allowed;  // "a whole number from 1 to 1073741824"
  bool repeated;        // given two values
};

/*
** Reads params (order: net, peak, date or kernels; direction: desc or asc; offset; limit, 1 to
** MOST_LIMIT; the filters copies, ranks, and the texts processor, os, model and q (any of the
** three), each is_filter_text; group, a processor group's key, is_filter_text; implausible, 1
** for the runs taken out of the ranking instead of the others, or 0; view: all, or best for each
** processor text's best run; kind: one-copy, copies, cluster or all, kind when not given) into
** query, public runs only. An empty value is the parameter's default (for a filter: any). False
** with every parameter refused, in the order of params, for an unknown parameter, a bad value,
** or one given two values (the same value given again reaches params once).
*/
bool read_list_query(const std::multimap<std::string, std::string>& params, ListKind kind,
                     ListQuery* query, std::vector<RefusedParam>* refused);

/*
** Whether text may be looked for in a run's text fields: at most most bytes of valid UTF-8
** without NUL (what the store keeps is such text, and a database may refuse anything else).
*/
bool is_filter_text(const std::string& text, size_t most);

// A whole number from low to high in text; false when it is anything else.
bool read_count(const std::string& text, int64_t low, int64_t high, int64_t* value);

// The run id in text, or 0 when it is not a whole number from 1 to 2^62 without leading zeros.
int64_t read_run_id(const std::string& text);

#endif
