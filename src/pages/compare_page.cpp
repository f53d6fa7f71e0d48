// The compare page.
#include "compare_page.h"

#include <cstdio>

#include "html_out.h"
#include "page_frame.h"
#include "run_chart.h"
#include "runs_table.h"
#include "scaling.h"
#include "units.h"

namespace {
void run_link(std::string* out, const PageFrame& frame, const RunSummary& run) {
  *out += "<a href=\"";
  run_address(out, frame, run.id);
  *out += "\">run " + std::to_string(run.id) + "</a>";
}

// Appends the address of the comparison of runs on scale, as an attribute value: every link
// of this page to itself goes through here.
void compare_address(std::string* out, const PageFrame& frame, const std::vector<RunView>& runs,
                     ValueScale scale) {
  std::string path = "/compare?";
  // Each run leaves a trailing ampersand for the scale to follow: runs 3 and 8 give
  // run=3&run=8&scale= and the scale's name. The runs keep their order, so changing the scale
  // doesn't reorder the page.
  for (const RunView& run : runs) path += "run=" + std::to_string(run.summary.id) + "&";
  path += "scale=";
  path += value_scale_name(scale);
  site_address(out, frame, path);
}

// The links to the chart on each scale, the one shown in words, not linked, and why it was
// chosen when the visitor did not choose it.
void scale_choice(std::string* out, const PageFrame& frame, const std::vector<RunView>& runs,
                  ValueScale asked, ValueScale shown) {
  struct Choice {
    ValueScale scale;
    const char* words;
  };
  // SCALE_AUTO has no entry, because shown is the scale already settled on; a value outside these
  // three would leave no choice marked as current.
  static constexpr Choice CHOICES[] = {{SCALE_LINEAR, "linear"},
                                       {SCALE_LOG, "logarithmic"},
                                       {SCALE_NORMALISED, "normalised to each run's peak"}};
  *out += "<nav class=\"scales\" aria-label=\"Value axis\">Value axis:";
  for (const Choice& choice : CHOICES) {
    *out += " ";
    if (choice.scale == shown) {
      *out += "<strong aria-current=\"page\">" + std::string(choice.words) + "</strong>";
      continue;
    }
    *out += "<a href=\"";
    compare_address(out, frame, runs, choice.scale);
    *out += "\">" + std::string(choice.words) + "</a>";
  }
  *out += "</nav>\n";
  // The note explains an automatic choice only. Any scale but SCALE_LOG gets the linear wording,
  // so this relies on the automatic choice being one of those two, and the factor of ten in the
  // words has to match the rule in chosen_value_scale.
  if (asked != SCALE_AUTO) return;
  *out += shown == SCALE_LOG
              ? "<p class=\"note\">Logarithmic: the highest peak here is more than ten times the "
                "lowest, which would lie flat on zero of a linear axis.</p>\n"
              : "<p class=\"note\">Linear: the peaks here lie within a factor of ten.</p>\n";
}

// Row i takes its link from runs[i] and its figures from files[i], so both vectors must list the
// same runs in the same order.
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
    grouped_number(out, s.net_zelts);
    *out += s.net_recomputed ? "*" : "";
    *out += "</td></tr>\n";
    // Remembers whether a row has been starred, so that the footnote appears only when there is a
    // star for it to explain.
    any_recomputed = any_recomputed || s.net_recomputed;
  }
  *out += "</tbody></table></div>\n";
  if (any_recomputed) {
    *out +=
        "<p class=\"note\">* recomputed from the data lines: the questionnaire was "
        "declined when the run ended, so its file has no trailer.</p>\n";
  }
  *out += "</section>\n";
}

void scaling_table(std::string* out, const PageFrame& frame, const std::vector<RunView>& runs,
                   const std::vector<PlotFile>& files) {
  // The file and baseline of each line are indexes into files; they are used on runs below, which
  // again needs the two vectors to match.
  const std::vector<ScalingComparison> lines =
      compare_scaling(files.data(), static_cast<int32_t>(files.size()), UNNAMED_APART);
  // With nothing to compare, the section is left out whole, heading included.
  if (lines.empty()) return;
  *out +=
      "<section><h2>Scaling</h2>\n<p class=\"note\">Each run of several copies or of a cluster "
      "against the first one-copy run here of the same machine (the same model and processor, "
      "as a machine's page groups its runs): its peak over that run's, beside the ideal, the "
      "number of kernels that ran at once. A peak over another machine's says nothing of "
      "scaling, so a run with no one-copy run of its machine here has no ratio.</p>\n"
      "<div class=\"table-scroll\"><table "
      "class=\"scaling\">\n<thead><tr><th scope=\"col\">Run</th><th scope=\"col\">Ran at once</th>"
      "<th scope=\"col\">Against</th><th scope=\"col\" class=\"num\">Peak ratio</th>"
      "<th scope=\"col\" class=\"num\">Ideal</th></tr></thead>\n<tbody>\n";
  for (const ScalingComparison& line : lines) {
    *out += "<tr><td>";
    run_link(out, frame, runs[line.file].summary);
    *out += "</td><td>";
    html_text(out, line.kernels);
    // A negative baseline means that no one-copy run was found, and has to be caught before it is
    // used as an index. The one cell spans the last three columns, and the row is closed here,
    // hence the continue.
    if (line.baseline < 0) {
      *out +=
          "</td><td colspan=\"3\" class=\"muted\">no one-copy run of this machine here</td>"
          "</tr>\n";
      continue;
    }
    *out += "</td><td>";
    run_link(out, frame, runs[line.baseline].summary);
    char ratio[48];
    // The ideal beside the ratio gets a unit only when it counts kernels: 1 reads "1 kernel", 4
    // reads "4 kernels", otherwise the number stands alone.
    format_rounded(line.peak_ratio, ratio, sizeof ratio);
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

// Prepares the plot data and the scale first, then appends the page from top to bottom; the chart
// and both tables share the one files vector, so they show the same figures.
std::string compare_page(const PageFrame& frame, const std::vector<RunView>& runs,
                         ValueScale scale) {
  std::vector<const RunView*> shown;
  // The loop variable must stay a reference: the pointers then lead to the caller's elements,
  // where a copy would be gone after each turn.
  for (const RunView& run : runs) shown.push_back(&run);
  const std::vector<PlotFile> files = plot_files(shown);
  // Settled once, so that the links, the note and the chart agree. The scale asked for is kept
  // beside it, since scale_choice needs both to tell an automatic choice from the visitor's.
  const ValueScale chosen =
      chosen_value_scale(files.data(), static_cast<int32_t>(files.size()), scale);
  std::string out;
  // Room set aside to spare repeated growth; a longer page still fits.
  out.reserve(65536);
  begin_page(&out, frame, "Compare " + std::to_string(runs.size()) + " runs");
  crumbs(&out, frame, "Compare");
  out += "<h1>" + std::to_string(runs.size()) + " runs compared</h1>\n<p class=\"lead\">";
  for (size_t i = 0; i < runs.size(); ++i) {
    // Runs 4, 7 and 9 read "run 4, run 7 and run 9". The test for the first run comes before the
    // one for the last, so a single run gets no "and".
    out += i == 0 ? "" : i + 1 == runs.size() ? " and " : ", ";
    run_link(&out, frame, runs[i].summary);
  }
  out += ", ZELTS against memory.</p>\n";
  scale_choice(&out, frame, runs, scale, chosen);
  chart_figure(&out, files, chosen);
  summary_table(&out, frame, runs, files);
  scaling_table(&out, frame, runs, files);
  end_page(&out, frame);
  return out;
}
