// What the API and the pages share to answer a request: the route of a handler given the
// archive, the answer to a store's failure, and one fetch of a stored run.
#ifndef VANT_STORED_RUN_H
#define VANT_STORED_RUN_H

#include <httplib.h>

#include <cstdint>
#include <string>

#include "archive.h"
#include "results_parse.h"
#include "server_rules.h"
#include "store.h"
#include "verify_report.h"

// A route's handler, given the archive it answers from.
using ArchiveHandler = void (*)(Archive* archive, const httplib::Request& req,
                                httplib::Response& res);

// The library's handler that calls handler with archive.
httplib::Server::Handler archive_route(Archive* archive, ArchiveHandler handler);

/*
** Answers a store's failure with write: STORE_NOT_FOUND as 404 saying not_found, any other
** status as 500 "storage failed", the store's own error only on the request's log line.
*/
void send_store_failure(httplib::Response& res, StoreStatus status, const std::string& error,
                        const RefusalWriter& write, const std::string& not_found);

// A run as the store keeps it, its public file parsed.
struct StoredRun {
  RunSummary summary;
  std::string public_file;     // the person's answers already emptied
  ResultsData data;            // public_file parsed
  bool verification_read;      // false when the stored report is no JSON object
  VerifyReport verification;   // the report ingest stored
  bool has_machine_facts;      // vant-submit sent the machine's facts beside the file
  MachineFacts machine_facts;  // those facts, the sender's claims
  RunStanding standing;        // filled by fetch_standing only
};

/*
** Fetches run id (0 for a path that named no run) into run, with its machine facts, a hidden
** run only when
** include_hidden. False after answering with write: 404 saying not_found when there is no such
** run, 500 when the store fails or the stored public file no longer parses (the reason on the
** request's log line).
*/
bool fetch_run(Archive* archive, int64_t id, bool include_hidden, httplib::Response& res,
               const RefusalWriter& write, const std::string& not_found, StoredRun* run);

/*
** Reads where run stands (store_read_standing) into run->standing; false after answering with
** write: 404 saying not_found when the run is gone since it was fetched, 500 when the store
** fails.
*/
bool fetch_standing(Archive* archive, StoredRun* run, httplib::Response& res,
                    const RefusalWriter& write, const std::string& not_found);

#endif
