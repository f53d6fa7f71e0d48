// Search keys: a text's key, and the ids of keys in their table, added when new.
#include "search_keys.h"

#include <algorithm>

#include "columns.h"
#include "store.h"

bool search_key_id(const DbSession& session, const std::string& key, int64_t* id,
                   std::string* error) {
  DbRows rows;
  const char* const FIND = "SELECT id FROM search_keys WHERE key = $1";
  bool ok = db_run(session, FIND, {text_param(key)}, &rows, error) == DB_OK;
  if (ok && rows.empty()) {
    ok = db_run(
             session,
             "INSERT INTO search_keys (key) VALUES ($1) ON CONFLICT (key) DO NOTHING RETURNING id",
             {text_param(key)}, &rows, error) == DB_OK;
  }
  if (ok && rows.empty()) {  // another writer added it meanwhile
    ok = db_run(session, FIND, {text_param(key)}, &rows, error) == DB_OK && !rows.empty();
  }
  if (ok) *id = integer_of(rows[0][0]);
  return ok;
}

// The keys are taken in their own order: two uploads that add the same new keys wait for each
// other in one order, never each for the other.
bool search_key_ids(const DbSession& session, const std::string (&keys)[KEYED_TEXTS],
                    int64_t (&ids)[KEYED_TEXTS], std::string* error) {
  int32_t order[KEYED_TEXTS] = {KEYED_PROCESSOR, KEYED_SYSTEM, KEYED_MODEL};
  // The indices by reference: by value, clang-tidy's analyser reads one as unset inside std::sort.
  std::sort(std::begin(order), std::end(order),
            [&keys](const int32_t& a, const int32_t& b) { return keys[a] < keys[b]; });
  for (const int32_t text : order) {
    if (!search_key_id(session, keys[text], &ids[text], error)) return false;
  }
  return true;
}

std::string search_key(const std::string& text) {
  std::string key = text;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}
