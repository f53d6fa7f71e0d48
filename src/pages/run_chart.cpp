// The chart of one or more runs, drawn by the chart library into the page.
#include "run_chart.h"

#include <cstdio>
#include <cstdlib>

#include "html_out.h"

// Gives one chart file per run in the order of runs, so files[i] always belongs to runs[i] and a
// page can take a run's summary from the same index.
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

void chart_figure(std::string* out, const std::vector<PlotFile>& files, ValueScale scale) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&buffer, &size);
  if (stream == nullptr) return;
  const CacheList no_caches{};
  write_svg_element(stream, files.data(), static_cast<int32_t>(files.size()), AXIS_MEMORY, scale,
                    &no_caches);
  // Closing the stream flushes it and settles buffer and size, so the append must come after. The
  // length is given because size leaves out the final null.
  std::fclose(stream);
  *out += "<figure class=\"chart\">\n";
  out->append(buffer, size);
  *out += "</figure>\n";
  // open_memstream allocates the buffer, and closing the stream does not release it.
  std::free(buffer);
}
