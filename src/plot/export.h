// The parsed points and trailer fields as CSV or JSON, for other tools.
#ifndef VANT_PLOT_EXPORT_H
#define VANT_PLOT_EXPORT_H

#include <cstdint>
#include <cstdio>

#include "plot_file.h"
#include "sweep_figures.h"

// One header line, then one line per point of every file: the file, its label, its net figure
// and whether that was recomputed, its copies (per rank) and ranks (1 each for a plain file), the
// point's five figures, the trailer's answers and build fields (empty without a trailer), then
// from figures (files[i]'s is figures[i]) its sweeps (1 for a file of one sweep), the net
// figure's 95 % interval over them, the point's median rate over them with its interval, the
// interval's relative half-width, the trials' spread within a sweep (each empty for one sweep),
// and the level the point lies on (empty on a step). Lines end in LF.
void write_csv(FILE* out, const PlotFile* files, const FileFigures* figures, int32_t count);

// One object {"files": [...]} with, per file, its path, label, net figure, whether that was
// recomputed, copies (per rank) and ranks, the trailer (null without one), the points (each with
// its level and its interval over the sweeps, null where none), its sweeps, the net figure's
// interval (null for one sweep) and its levels.
void write_json(FILE* out, const PlotFile* files, const FileFigures* figures, int32_t count);

#endif
