// One input of vant-compare: its results file, its label, its curve, and its sweeps if any.
#ifndef VANT_COMPARE_COMPARE_FILE_H
#define VANT_COMPARE_COMPARE_FILE_H

#include <string>

#include "cache_marks.h"
#include "comparison.h"
#include "plot_file.h"
#include "sweep_figures.h"

struct CompareFile {
  PlotFile file;  // path, parsed lines, label
  SweptFile swept;
  SweepCurve curve;
  CacheList caches;  // the machine's caches as its sweeps file lists them; count 0 if none
};

/*
** Reads the results file at path into compare (load_results_file's checks and messages: false
** with *message set on any fault), then the sweeps file beside it as load_sweeps_beside takes
** it. With its sweeps the curve holds each sweep's settled rates; without, the file is one sweep
** (curve.sweeps 0).
*/
bool load_compare_file(const char* path, CompareFile* compare, std::string* message);

// The curve of data's lines in ascending counts, of one sweep.
SweepCurve one_sweep_curve(const ResultsData& data);

// The curve of data's lines with sweeps's settled rates, sweeps matching data.
SweepCurve sweeps_curve(const ResultsData& data, const SweepsFile& sweeps);

#endif
