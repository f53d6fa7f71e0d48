// The block a repeated run prints after its net figure: its sweeps and the machine's levels.
#ifndef VANT_SHELL_SWEEPS_LEVELS_H
#define VANT_SHELL_SWEEPS_LEVELS_H

#include <cstdio>

#include "passes.h"
#include "sweeps_file.h"

/*
** A SweepsReport's print (context unused): after a blank line, the net figure over record's
** sweeps with its 95 % interval, then the levels found on medians (rising counts, as the results
** file holds them) matched with record's caches, each with its sizes, its rate and interval, and
** the levels' notes: the words of vant-plot's summary for the same two files.
*/
void print_sweeps_levels(void* context, const SweepsFile& record, const SampleTable& medians,
                         FILE* out);

#endif
