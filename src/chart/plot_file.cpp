// The label and the summary figures of one parsed results file.
#include "plot_file.h"

#include <cstring>
#include <string>

namespace {
// Both constants index trailer.values, which runs parallel to TRAILER_LINES, so they must follow
// any change in that table's order.
constexpr int32_t NAME_LINE = 0;
constexpr int32_t MODEL_LINE = 5;

// The label as describe_plot_file gives it.
void make_label(PlotFile* file) {
  const Trailer& trailer = file->data.trailer;
  // Stands for both answers when there is no trailer. It is a named local because name and model
  // are references that may point at it.
  const std::string none;
  const std::string& name = trailer.present ? trailer.values[NAME_LINE] : none;
  const std::string& model = trailer.present ? trailer.values[MODEL_LINE] : none;
  if (!name.empty() && !model.empty()) {
    file->label = name + " (" + model + ")";
  } else if (!name.empty() || !model.empty()) {
    file->label = name.empty() ? model : name;
  } else {
    file->label = file->path;
  }
  const std::string kernels = kernels_text(&file->data);
  if (!kernels.empty()) file->label += " [" + kernels + "]";
}

// "N WORD", WORD being singular or plural as N asks.
std::string counted(int32_t count, const char* singular, const char* plural) {
  return std::to_string(count) + " " + (count == 1 ? singular : plural);
}
}  // namespace

// The cluster is asked first, so one rank of one copy still gives "1 rank x 1 copy".
// compare_scaling takes an empty result as the sign of a one-copy file, which alone can be a
// baseline.
std::string kernels_text(const ResultsData* data) {
  const ClusterHeader& cluster = data->cluster;
  if (cluster.present) {
    return counted(cluster.ranks, "rank", "ranks") + " x " +
           counted(cluster.copies, "copy", "copies");
  }
  return data->header.copies > 1 ? counted(data->header.copies, "copy", "copies") : "";
}

// A label that describe_plot_file has already built is a separate string and does not change here,
// so call this first where the label must reflect the emptied answers.
void withhold_personal_answers(ResultsData* data) {
  for (int32_t t = 0; t < TRAILER_LINE_COUNT; ++t) {
    for (const char* key : PERSONAL_KEYS) {
      if (std::strcmp(TRAILER_LINES[t].key, key) == 0) data->trailer.values[t].clear();
    }
  }
}

void describe_plot_file(PlotFile* file) {
  make_label(file);
  const ResultsData& data = file->data;
  FileSummary& summary = file->summary;
  summary.peak_rate = data.points[0].rate;
  summary.peak_memory = data.points[0].memory;
  summary.last_rate = data.points[0].rate;
  summary.largest_memory = data.points[0].memory;
  for (const DataPoint& point : data.points) {
    // Equal peaks go to the smaller memory whatever the order of the lines: a rate of 5 at 64
    // bytes and again at 32 gives 32.
    if (point.rate > summary.peak_rate ||
        (point.rate == summary.peak_rate && point.memory < summary.peak_memory)) {
      summary.peak_rate = point.rate;
      summary.peak_memory = point.memory;
    }
    if (point.memory > summary.largest_memory) {
      summary.last_rate = point.rate;
      summary.largest_memory = point.memory;
    }
  }
  summary.net_recomputed = !data.trailer.present;
  summary.net_zelts = summary.net_recomputed ? recomputed_net_zelts(&data) : data.trailer.net_zelts;
}
