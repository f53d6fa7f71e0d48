// The chart of one or more runs, drawn by the chart library into the page.
#include "run_chart.h"

#include <cstdio>
#include <cstdlib>

#include "group_chart.h"
#include "html_out.h"

std::vector<PlotFile> plot_files(const std::vector<const RunView*>& runs) {
  std::vector<PlotFile> files(runs.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    PlotFile& file = files[i];
    file.path = "";
    file.data = runs[i]->data;
    describe_plot_file(&file);
    const RunSummary& run = runs[i]->summary;
    std::string label = "run " + std::to_string(run.id);
    if (!run.model.empty()) label += ": " + run.model;
    const std::string kernels = kernels_text(&file.data);
    if (!kernels.empty()) label += " [" + kernels + "]";
    file.label = shown_text(label);
  }
  return files;
}

namespace {
// Appends what write puts into a stream; nothing when no stream can be had.
template <typename Write>
void append_written(std::string* out, Write write) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&buffer, &size);
  if (stream == nullptr) return;
  write(stream);
  std::fclose(stream);
  out->append(buffer, size);
  std::free(buffer);
}
}  // namespace

void chart_figure(std::string* out, const std::vector<PlotFile>& files, ValueScale scale) {
  const CacheList no_caches{};
  *out += "<figure class=\"chart\">\n";
  append_written(out, [&](FILE* stream) {
    write_svg_element(stream, files.data(), static_cast<int32_t>(files.size()), AXIS_MEMORY, scale,
                      &no_caches);
  });
  *out += "</figure>\n";
}

void group_chart_figure(std::string* out, const RunView& run, const std::string& caption) {
  *out += "<figure class=\"chart group-chart\">\n";
  append_written(out, [&](FILE* stream) {
    write_group_chart(stream, run.standing.group_nets, run.summary.net_zelts, caption);
  });
  *out += "<figcaption>";
  html_text(out, caption);
  *out += "</figcaption>\n</figure>\n";
}
