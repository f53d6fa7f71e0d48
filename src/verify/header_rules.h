// What a copies or cluster header must say to be one the benchmark wrote.
#ifndef VANT_HEADER_RULES_H
#define VANT_HEADER_RULES_H

#include <string>

#include "results_parse.h"

/*
** A copies header: more than one copy (a one-copy run writes none), placed on exactly that
** many hardware threads, on no more cores, packages and NUMA nodes than the threads and than
** its machine has. A cluster: each host runs its ranks' copies on threads of its own. False
** with one line in reason at the first fault.
*/
bool check_headers(const ResultsData* data, std::string* reason);

#endif
