// The parsed points and trailer fields as CSV or JSON, for other tools.
#ifndef VANT_PLOT_EXPORT_H
#define VANT_PLOT_EXPORT_H

#include <cstdint>
#include <cstdio>

#include "plot_file.h"

// One header line, then one line per point of every file: the file, its label, its net figure
// and whether that was recomputed, its copies (per rank) and ranks (1 each for a plain file), the
// point's five figures, then the trailer's answers and build fields (empty without a trailer).
// Lines end in LF.
void write_csv(FILE* out, const PlotFile* files, int32_t count);

// One object {"files": [...]} with, per file, its path, label, net figure, whether that was
// recomputed, copies (per rank) and ranks, the trailer (null without one) and the points.
void write_json(FILE* out, const PlotFile* files, int32_t count);

#endif
