// The records the pages are rendered from, made from what the store keeps.
#ifndef VANT_PAGE_VIEWS_H
#define VANT_PAGE_VIEWS_H

#include <string>

#include "page_records.h"
#include "stored_run.h"

// The run as its page shows it: summary, the public file parsed, the country of its address
// line, its verification report, and where it stands (when the run's standing was fetched).
RunView run_view(const StoredRun& run);

#endif
