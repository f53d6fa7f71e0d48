// The records the pages are rendered from, made from what the store keeps.
#ifndef VANT_PAGE_VIEWS_H
#define VANT_PAGE_VIEWS_H

#include <string>

#include "page_records.h"
#include "stored_run.h"

/*
** Reads the verification report that ingest stored (a JSON object) into verification; false
** when it is no such object.
*/
bool read_verification(const std::string& report, RunVerification* verification);

// The run as its page shows it: summary, the public file parsed, the country of its address
// line, and its verification report.
RunView run_view(const StoredRun& run);

#endif
