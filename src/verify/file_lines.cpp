// The line numbers of a parsed results file, counted from its headers as the reader counts them.
#include "file_lines.h"

namespace {
// Lines of a cluster header before its host lines: ranks, copies, hosts; then two per host.
constexpr int32_t CLUSTER_OPENING_LINES = 3;
constexpr int32_t LINES_PER_HOST = 2;

// The lines before the first data line.
int32_t header_lines(const ResultsData* data) {
  if (data->cluster.present) {
    return CLUSTER_OPENING_LINES +
           LINES_PER_HOST * static_cast<int32_t>(data->cluster.hosts.size());
  }
  return data->header.present ? HEADER_LINE_COUNT : 0;
}
}  // namespace

int32_t data_line_number(const ResultsData* data, size_t point) {
  return header_lines(data) + static_cast<int32_t>(point) + 1;
}

int32_t trailer_line_number(const ResultsData* data, int32_t index) {
  return data_line_number(data, data->points.size()) + index;
}
