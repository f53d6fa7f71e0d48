// The summary table printed after a chart: one row of figures per file.
#ifndef VANT_PLOT_SUMMARY_TABLE_H
#define VANT_PLOT_SUMMARY_TABLE_H

#include <cstdint>
#include <cstdio>

#include "plot_file.h"
#include "sweep_figures.h"

// Prints a header, one row per file (number, points, peak ZELTS and its memory, ZELTS at the
// largest memory and that memory, net ZELTS marked "*" when recomputed, every figure a whole
// number, label), and a note on the mark when any row carries it. Then, for each file of several
// copies or of a cluster, its scaling line: its peak over the peak of the first one-copy file of
// the same machine (compare_scaling with files that name no machine taken as one), to three
// significant figures, against the kernels that ran at once as the ideal (or that there is no
// such file to compare with). Then, per file, its sweeps: "one sweep: no interval", or their
// number and the net figure's median over the sweeps' own with its 95 % interval; its levels,
// each with its sizes, its rate (the median of its counts' rates) and, with sweeps, the interval
// of each sweep's median rate there; and the levels' notes.
void print_summary(FILE* out, const PlotFile* files, const FileFigures* figures, int32_t count);

#endif
