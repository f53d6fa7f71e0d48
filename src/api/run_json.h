// The API's answers about runs: a page of the list as JSON or CSV, one run, its points as CSV.
#ifndef VANT_RUN_JSON_H
#define VANT_RUN_JSON_H

#include <cstdint>
#include <string>
#include <vector>

#include "archive.h"
#include "run_records.h"
#include "stored_run.h"

/*
** {"total":N,"offset":O,"limit":L,"kind":K,"runs":[summary...]} of query's list; K the kind of run
** it holds (KIND_NAMES: "all" for every kind); each summary as summary_fields writes it.
*/
std::string list_json(const Archive* archive, const std::vector<RunSummary>& runs, int64_t total,
                      const ListQuery& query);

/*
** The runs of a list as CSV, one line each after a header line: place (first_place, then one
** more per line), id, url, received, net_zelts, net_source, peak_zelts, copies, ranks,
** kernels, hosts, date_taken, model, processor, operating_system, each text as csv_text
** writes it. CR LF line ends.
*/
std::string list_csv(const Archive* archive, const std::vector<RunSummary>& runs,
                     int64_t first_place);

/*
** Appends text as one CSV field: quoted where it holds a comma, a quote or a line end, and
** quoted and begun with an apostrophe where a spreadsheet could run it: it begins with a tab or
** a CR, or it or any part of it a spreadsheet may split it into (at a comma, semicolon, tab or
** line end) begins, after spaces, with =, +, - or @.
*/
void csv_text(std::string* out, const std::string& text);

/*
** One run: its summary (with its marks), then "checked" (what the archive recomputed and what it
** took as sent), "standing" (its ranks, null where it is not ranked, and its group), "points",
** "trailer" (its public fields, or null when the run was not submitted), "copies_header" and
** "cluster" (or null), "during_run" (what the machine did during the sweep as the file states
** it: steal_percent, busy_processors, processors and throttle_events, each null when not known;
** null when the file does not say), "verification" (the stored report, or null when it could
** not be read), "machine_facts" (what vant-submit read on the machine, "reported_by":
** "vant-submit" first, or null when none were sent) and the addresses of its file and CSV.
*/
std::string run_json(const Archive* archive, const StoredRun& run);

// The points of a run's file, one line each: seconds_per_call,zelts,quality,subintervals,
// memory_bytes, with the digits the results file prints; CR LF line ends, a header line first.
std::string points_csv(const ResultsData& data);

#endif
