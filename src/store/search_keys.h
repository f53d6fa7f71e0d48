// The search keys of runs' model, processor and operating system texts, each kept once in its
// table.
#ifndef VANT_STORE_SEARCH_KEYS_H
#define VANT_STORE_SEARCH_KEYS_H

#include <cstdint>
#include <string>

#include "db.h"

// The texts of a run that have search keys, in the order of their ids.
enum KeyedText : int32_t {
  KEYED_PROCESSOR = 0,
  KEYED_SYSTEM = 1,
  KEYED_MODEL = 2,
  KEYED_TEXTS = 3
};

/*
** The ids of a run's search keys (as search_key gives them, by KeyedText), each added when it
** is new, within the caller's transaction. False with error when the database fails.
*/
bool search_key_ids(const DbSession& session, const std::string (&keys)[KEYED_TEXTS],
                    int64_t (&ids)[KEYED_TEXTS], std::string* error);

// The id of one search key, added when it is new; false with error when the database fails.
bool search_key_id(const DbSession& session, const std::string& key, int64_t* id,
                   std::string* error);

#endif
