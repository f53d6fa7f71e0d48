// The way into the archive: a results file verified, then stored whole or refused with its reason.
#ifndef VANT_INGEST_H
#define VANT_INGEST_H

#include <cstdint>
#include <string>
#include <string_view>

#include "archive.h"

// How an upload ended, as HTTP says it.
struct IngestOutcome {
  int status;  // 201 new, 200 stored before (409: hidden; 410: deleted), 413, 422, 500 or 503
  int64_t id;  // of 201 and 200 only
  std::string withdraw_token;  // of 201: the sender's, stored only as its hash
  std::string error;           // one line, for any other status
  int retry_after;             // seconds, for a 503 that a later try may pass; else 0
  std::string failure;         // of a 500 "storage failed": the store's own error, never sent
};

/*
** Verifies bytes sent from sender (the client's address, empty for a local import) with
** verify_structure, then the kernel within archive's gate, and stores them as one run
** received at archive->now(), with the machine facts sent beside it (null: none), kept apart.
** A file already stored is answered with its run at once, without verifying it again (it
** passed when it was stored) and without taking the facts sent this time; a hidden run is not
** named. A file whose run was deleted is refused.
*/
IngestOutcome ingest_file(Archive* archive, std::string_view bytes, const std::string& sender,
                          const MachineFacts* facts);

#endif
