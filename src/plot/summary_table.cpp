// The summary table printed after a chart: one row of figures per file.
#include "summary_table.h"

#include <string>

#include "units.h"

namespace {
// The scaling line of every file of several copies or of a cluster against the first file of
// one copy given. A cluster's hosts may differ from that file's machine: its ideal is only the
// count of kernels that ran at once.
void print_scaling(FILE* out, const PlotFile* files, int32_t count) {
  int32_t single = -1;  // one-copy files carry no topology: the first one given is the baseline
  for (int32_t i = 0; i < count && single < 0; ++i) {
    if (kernels_text(&files[i].data).empty()) single = i;
  }
  for (int32_t i = 0; i < count; ++i) {
    const ResultsData& data = files[i].data;
    const std::string kernels = kernels_text(&data);
    if (kernels.empty()) continue;
    std::fprintf(out, "scaling of file %d (%s): ", i + 1, kernels.c_str());
    if (single < 0) {
      std::fputs("no one-copy file to compare with\n", out);
      continue;
    }
    const long long ideal = kernel_count(&data);
    std::fprintf(out, "peak %.2f x file %d's (ideal %lld%s)\n",
                 files[i].summary.peak_rate / files[single].summary.peak_rate, single + 1, ideal,
                 !data.cluster.present ? ""
                 : ideal == 1          ? " kernel"
                                       : " kernels");
  }
}
}  // namespace

void print_summary(FILE* out, const PlotFile* files, int32_t count) {
  std::fprintf(out, "%4s %6s %14s %10s %14s %10s %18s  %s\n", "file", "points", "peak ZELTS",
               "peak at", "ZELTS at max", "max memory", "net ZELTS", "label");
  bool any_recomputed = false;
  for (int32_t i = 0; i < count; ++i) {
    const FileSummary& summary = files[i].summary;
    char peak_at[32];
    char largest[32];
    format_bytes(summary.peak_memory, peak_at, sizeof peak_at);
    format_bytes(summary.largest_memory, largest, sizeof largest);
    std::fprintf(out, "%4d %6d %14.0f %10s %14.0f %10s %17.6f%c  %s\n", i + 1,
                 static_cast<int>(files[i].data.points.size()), summary.peak_rate, peak_at,
                 summary.last_rate, largest, summary.net_zelts, summary.net_recomputed ? '*' : ' ',
                 files[i].label.c_str());
    any_recomputed = any_recomputed || summary.net_recomputed;
  }
  if (any_recomputed) {
    std::fputs("* recomputed from the data lines: the file has no trailer\n", out);
  }
  print_scaling(out, files, count);
}
