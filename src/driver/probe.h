// The arithmetic probe: the clock's step, the bits of the number types, and the grid.
#ifndef VANT_PROBE_H
#define VANT_PROBE_H

#include <cstdio>

#include "clock.h"
#include "grid.h"

// Reads clock until it differs from its first reading; returns the difference (never 0).
double wait_for_clock_tick(ClockFn clock);

// Prints the seven report lines to out and returns max_whole and the grid they fix.
GridFigures probe_arithmetic(FILE* out);

#endif
