// The summary table printed after a chart: one row of figures per file.
#include "summary_table.h"

#include <string>
#include <vector>

#include "figures_text.h"
#include "scaling.h"
#include "units.h"

namespace {
// The scaling line of every file of several copies or of a cluster.
void print_scaling(FILE* out, const PlotFile* files, int32_t count) {
  // Each comparison refers to files by zero-based index, so 1 is added to match the numbers in the
  // table's first column.
  for (const ScalingComparison& line : compare_scaling(files, count, UNNAMED_ALIKE)) {
    std::fprintf(out, "scaling of file %d (%s): ", line.file + 1, line.kernels.c_str());
    // A negative baseline means there is nothing to divide by, so the line ends here, before the
    // ratio and the baseline's number are used.
    if (line.baseline < 0) {
      std::fputs("no one-copy file of the same machine to compare with\n", out);
      continue;
    }
    char ratio[48];
    format_rounded(line.peak_ratio, ratio, sizeof ratio);
    // With baseline 0, a ratio text of 7.52 and an ideal of 8 that counts kernels, this ends the
    // line as "peak 7.52 x file 1's (ideal 8 kernels)"; an ideal that does not count kernels is
    // printed as a bare number.
    std::fprintf(out, "peak %s x file %d's (ideal %lld%s)\n", ratio, line.baseline + 1,
                 static_cast<long long>(line.ideal),
                 !line.counts_kernels ? ""
                 : line.ideal == 1    ? " kernel"
                                      : " kernels");
  }
}
// Each file's sweeps, levels and notes.
void print_sweeps_and_levels(FILE* out, const FileFigures* figures, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    std::fprintf(out, "file %d: ", i + 1);
    print_sweeps_line(out, figures[i]);
    print_levels(out, figures[i]);
  }
}
}  // namespace

// Both arrays need count entries in the same order, since files[i] and figures[i] are printed
// under the same number.
void print_summary(FILE* out, const PlotFile* files, const FileFigures* figures, int32_t count) {
  // The widths repeat those of the row format below, where the mark takes the first of the two
  // spaces before the label; change both together.
  std::fprintf(out, "%4s %6s %14s %10s %14s %10s %14s  %s\n", "file", "points", "peak ZELTS",
               "peak at", "ZELTS at max", "max memory", "net ZELTS", "label");
  bool any_recomputed = false;
  for (int32_t i = 0; i < count; ++i) {
    const FileSummary& summary = files[i].summary;
    char peak_at[32];
    char largest[32];
    format_bytes(summary.peak_memory, peak_at, sizeof peak_at);
    format_bytes(summary.largest_memory, largest, sizeof largest);
    std::fprintf(out, "%4d %6d %14.0f %10s %14.0f %10s %14.0f%c %s\n", i + 1,
                 static_cast<int>(files[i].data.points.size()), summary.peak_rate, peak_at,
                 summary.last_rate, largest, summary.net_zelts, summary.net_recomputed ? '*' : ' ',
                 files[i].label.c_str());
    any_recomputed = any_recomputed || summary.net_recomputed;
  }
  if (any_recomputed) {
    std::fputs("* recomputed from the data lines: the file has no trailer\n", out);
  }
  print_scaling(out, files, count);
  print_sweeps_and_levels(out, figures, count);
}
