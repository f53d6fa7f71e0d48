// The net figure recomputed from a file's data lines, and how far their printed digits let it move.
#ifndef VANT_NET_BOUNDS_H
#define VANT_NET_BOUNDS_H

#include <string>

#include "results_parse.h"
#include "verify.h"

/*
** Sets the report's net_recomputed, net_low and net_high from data's points and its net_zelts
** and net_in_trailer from the trailer (else the recomputed figure). A trailer's figure outside
** [net_low, net_high], widened by its own printing and the program's rounding, is refused:
** false with one line in reason.
*/
bool check_net_figure(const ResultsData* data, VerifyReport* report, std::string* reason);

#endif
