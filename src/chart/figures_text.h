// A repeated run's figures as text: the net figure over the sweeps and the machine's levels.
#ifndef VANT_CHART_FIGURES_TEXT_H
#define VANT_CHART_FIGURES_TEXT_H

#include <cstdio>
#include <string>

#include "median_interval.h"
#include "sweep_figures.h"

// A figure's 95 % interval as text: " (95 % interval A to B)", whole numbers; "" when none exists.
std::string interval_text(const MedianInterval& interval);

/*
** Prints file's sweeps on one line: "N sweeps, net ZELTS M over the sweeps" and the net figure's
** interval_text, or SWEEPS_ONE_SWEEP for a one-sweep file.
*/
void print_sweeps_line(FILE* out, const FileFigures& file);

/*
** Prints file's levels, one line each ("  NAME SMALLEST to LARGEST: RATE ZELTS" and, with sweeps,
** the rate's interval_text), then each of their level_notes on a line of its own after "  note: ".
*/
void print_levels(FILE* out, const FileFigures& file);

#endif
