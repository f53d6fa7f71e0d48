// One input of vant-compare: its results file, its label, its curve, and its sweeps if any.
#ifndef VANT_COMPARE_COMPARE_FILE_H
#define VANT_COMPARE_COMPARE_FILE_H

#include <string>

#include "comparison.h"
#include "plot_file.h"

struct CompareFile {
  PlotFile file;  // path, parsed lines, label
  SweepCurve curve;
};

/*
** Reads the results file at path into compare (load_results_file's checks and messages: false
** with *message set on any fault). Its data lines give the curve in ascending counts; a file
** read alone holds one sweep (curve.sweeps 0).
*/
bool load_compare_file(const char* path, CompareFile* compare, std::string* message);

// The curve of data's lines in ascending counts, of one sweep.
SweepCurve one_sweep_curve(const ResultsData& data);

#endif
