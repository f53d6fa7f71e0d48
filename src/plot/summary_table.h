// The summary table printed after a chart: one row of figures per file.
#ifndef VANT_PLOT_SUMMARY_TABLE_H
#define VANT_PLOT_SUMMARY_TABLE_H

#include <cstdint>
#include <cstdio>

#include "plot_file.h"

// Prints a header, one row per file (number, points, peak ZELTS and its memory, ZELTS at the
// largest memory and that memory, net ZELTS marked "*" when recomputed, every figure a whole
// number, label), and a note on the mark when any row carries it. Then, for each file of several
// copies or of a cluster, its scaling line: its peak over the peak of the first one-copy file of
// the same machine (compare_scaling with files that name no machine taken as one), to three
// significant figures, against the kernels that ran at once as the ideal (or that there is no
// such file to compare with).
void print_summary(FILE* out, const PlotFile* files, int32_t count);

#endif
