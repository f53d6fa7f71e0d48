// What every part of the archive server is handed: its storage, its verification gate, its
// address and its secrets (as hashes).
#ifndef VANT_ARCHIVE_H
#define VANT_ARCHIVE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "rate_limit.h"
#include "store.h"
#include "verify_gate.h"

struct Archive {
  Store* store;
  VerifyGate* gate;
  std::string public_url;         // the address runs' pages are given under, without a final /
  std::string upload_token_hash;  // SHA-256 of the upload token; empty: uploads are open
  std::string admin_token_hash;   // SHA-256 of the administrator's token; empty: no administrator
  size_t max_upload;              // bytes of the largest results file taken
  int64_t (*now)();               // seconds since 1970, UTC
  RateBuckets* address_uploads;   // uploads of each client address (client_key); null: no bound
  RateBuckets* token_uploads;     // uploads with each bearer token, by its hash; null: no bound
};

// The address of run id's page.
std::string run_url(const Archive* archive, int64_t id);

/*
** STORE_OK when run id is shown to the public; STORE_NOT_FOUND when there is no such run or
** the administrator hid it (to anyone else the two are one); STORE_ERROR with error.
*/
StoreStatus find_public_run(Archive* archive, int64_t id, std::string* error);

#endif
