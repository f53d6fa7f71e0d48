// The search keys of runs' processor and operating system texts, each kept once in its table.
#ifndef VANT_STORE_SEARCH_KEYS_H
#define VANT_STORE_SEARCH_KEYS_H

#include <cstdint>
#include <string>

#include "db.h"

/*
** The ids of a run's two search keys (as search_key gives them), each added when it is new,
** within the caller's transaction. False with error when the database fails.
*/
bool search_key_ids(const DbSession& session, const std::string& processor_key,
                    const std::string& system_key, int64_t* processor_id, int64_t* system_id,
                    std::string* error);

#endif
