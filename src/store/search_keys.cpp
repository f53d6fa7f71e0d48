// Search keys: a text's key, and the ids of keys in their table, added when new.
#include "search_keys.h"

#include "columns.h"
#include "store.h"

namespace {
// The id of a search key, added when it is new; false with error when the database fails.
bool key_id(const DbSession& session, const std::string& key, int64_t* id, std::string* error) {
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
}  // namespace

// The two keys are taken in their own order: two uploads that add the same new keys wait for
// each other in one order, never each for the other.
bool search_key_ids(const DbSession& session, const std::string& processor_key,
                    const std::string& system_key, int64_t* processor_id, int64_t* system_id,
                    std::string* error) {
  const bool processor_first = processor_key <= system_key;
  return key_id(session, processor_first ? processor_key : system_key,
                processor_first ? processor_id : system_id, error) &&
         key_id(session, processor_first ? system_key : processor_key,
                processor_first ? system_id : processor_id, error);
}

std::string search_key(const std::string& text) {
  std::string key = text;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}
