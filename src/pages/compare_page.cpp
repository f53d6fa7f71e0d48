// The compare page.
#include "compare_page.h"

#include <cstdio>

#include "html_out.h"
#include "page_frame.h"
#include "run_chart.h"
#include "runs_table.h"
#include "scaling.h"

namespace {
void run_link(std::string* out, const PageFrame& frame, const RunSummary& run) {
  *out += "<a href=\"";
  run_address(out, frame, run.id);
  *out += "\">run " + std::to_string(run.id) + "</a>";
}

void summary_table(std::string* out, const PageFrame& frame, const std::vector<RunView>& runs,
                   const std::vector<PlotFile>& files) {
  *out +=
      "<section><h2>Summary</h2>\n<div class=\"table-scroll\"><table class=\"summary\">\n"
      "<thead><tr><th scope=\"col\">Run</th><th scope=\"col\">Label</th>"
      "<th scope=\"col\" class=\"num\">Points</th><th scope=\"col\" class=\"num\">Peak ZELTS</th>"
      "<th scope=\"col\" class=\"num\">Peak at</th><th scope=\"col\" class=\"num\">ZELTS at max"
      "</th><th scope=\"col\" class=\"num\">Max memory</th><th scope=\"col\" class=\"num\">Net "
      "ZELTS</th></tr></thead>\n<tbody>\n";
  bool any_recomputed = false;
  for (size_t i = 0; i < files.size(); ++i) {
    const FileSummary& s = files[i].summary;
    *out += "<tr data-run=\"" + std::to_string(runs[i].summary.id) + "\"><td>";
    run_link(out, frame, runs[i].summary);
    *out += "</td><td>";
    html_text(out, files[i].label);
    *out += "</td><td class=\"num\">" + std::to_string(files[i].data.points.size()) +
            "</td><td class=\"num\">";
    grouped_number(out, s.peak_rate);
    *out += "</td><td class=\"num\">";
    byte_size(out, s.peak_memory);
    *out += "</td><td class=\"num\">";
    grouped_number(out, s.last_rate);
    *out += "</td><td class=\"num\">";
    byte_size(out, s.largest_memory);
    *out += "</td><td class=\"num\">";
    char net[64];
    std::snprintf(net, sizeof net, "%.6f", s.net_zelts);
    *out += net;
    *out += s.net_recomputed ? "*" : "";
    *out += "</td></tr>\n";
    any_recomputed = any_recomputed || s.net_recomputed;
  }
  *out += "</tbody></table></div>\n";
  if (any_recomputed) {
    *out +=
        "<p class=\"note\">* recomputed from the data lines: the run was not submitted, so "
        "its file has no trailer.</p>\n";
  }
  *out += "</section>\n";
}

void scaling_table(std::string* out, const PageFrame& frame, const std::vector<RunView>& runs,
                   const std::vector<PlotFile>& files) {
  const std::vector<ScalingComparison> lines =
      compare_scaling(files.data(), static_cast<int32_t>(files.size()));
  if (lines.empty()) return;
  *out +=
      "<section><h2>Scaling</h2>\n<p class=\"note\">Each run of several copies or of a cluster "
      "against the first one-copy run here: its peak over that run's, beside the ideal, the "
      "number of kernels that ran at once.</p>\n<div class=\"table-scroll\"><table "
      "class=\"scaling\">\n<thead><tr><th scope=\"col\">Run</th><th scope=\"col\">Ran at once</th>"
      "<th scope=\"col\">Against</th><th scope=\"col\" class=\"num\">Peak ratio</th>"
      "<th scope=\"col\" class=\"num\">Ideal</th></tr></thead>\n<tbody>\n";
  for (const ScalingComparison& line : lines) {
    *out += "<tr><td>";
    run_link(out, frame, runs[line.file].summary);
    *out += "</td><td>";
    html_text(out, line.kernels);
    if (line.baseline < 0) {
      *out += "</td><td colspan=\"3\" class=\"muted\">no one-copy run to compare with</td></tr>\n";
      continue;
    }
    *out += "</td><td>";
    run_link(out, frame, runs[line.baseline].summary);
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.2f", line.peak_ratio);
    *out += "</td><td class=\"num\">" + std::string(ratio) + " \xC3\x97</td><td class=\"num\">" +
            std::to_string(line.ideal) +
            (!line.counts_kernels ? ""
             : line.ideal == 1    ? " kernel"
                                  : " kernels") +
            "</td></tr>\n";
  }
  *out += "</tbody></table></div></section>\n";
}
}  // namespace

std::string compare_page(const PageFrame& frame, const std::vector<RunView>& runs) {
  std::vector<const RunView*> shown;
  for (const RunView& run : runs) shown.push_back(&run);
  const std::vector<PlotFile> files = plot_files(shown);
  std::string out;
  out.reserve(65536);
  begin_page(&out, frame, "Compare " + std::to_string(runs.size()) + " runs");
  crumbs(&out, frame, "Compare");
  out += "<h1>" + std::to_string(runs.size()) + " runs compared</h1>\n<p class=\"lead\">";
  for (size_t i = 0; i < runs.size(); ++i) {
    out += i == 0 ? "" : i + 1 == runs.size() ? " and " : ", ";
    run_link(&out, frame, runs[i].summary);
  }
  out += ", ZELTS against memory.</p>\n";
  chart_figure(&out, files);
  summary_table(&out, frame, runs, files);
  scaling_table(&out, frame, runs, files);
  end_page(&out);
  return out;
}
