// Whether a results file reads as a run of the machine whose facts vant-submit read.
#ifndef VANT_TRUST_MACHINE_CHECK_H
#define VANT_TRUST_MACHINE_CHECK_H

#include <string>
#include <vector>

#include "machine_facts.h"
#include "results_parse.h"

/*
** The signs that data is not a run of the machine facts describe, one sentence each naming what
** the file says and what the facts say (empty: none found): the file's "Processor" answer, or the
** model on its topology line, names another processor than the facts' model (processors_differ);
** its topology line names other hardware threads than the facts' logical processors; it ran more
** copies at once than those. A cluster of several hosts is not checked (the facts tell of one
** machine, which may be one host of many, or none of them), nor is a fact either side leaves
** unknown. The sentences quote the file's texts as they are: a terminal shows them escaped.
*/
std::vector<std::string> other_machine_signs(const ResultsData& data, const MachineFacts& facts);

#endif
