// The block of a run's page that shows what the machine did during its sweep.
#ifndef VANT_PAGES_DURING_RUN_H
#define VANT_PAGES_DURING_RUN_H

#include <string>

#include "results_parse.h"

/*
** Appends "During the run": the stolen time, the busy processors and the thermal throttling
** the file records for its sweep, "not known" for each it could not read, and that these are
** the sender's file's word. Appends nothing when the file records none (a one-copy run, or one
** written before these lines existed).
*/
void during_run_block(std::string* out, const ConditionsHeader& conditions);

#endif
