// The table of runs the leaderboard and a machine's page share, inside the compare form.
#include "runs_table.h"

#include "html_out.h"
#include "standing_section.h"

void run_address(std::string* out, const PageFrame& frame, int64_t id) {
  site_address(out, frame, "/runs/" + std::to_string(id));
}

void kernels_cell(std::string* out, const RunSummary& run) {
  const auto counted = [out](int64_t count, const char* one, const char* many) {
    *out += std::to_string(count) + (count == 1 ? one : many);
  };
  if (run.hosts > 0) {
    counted(run.ranks, " rank", " ranks");
    *out += " \xC3\x97 ";
  }
  counted(run.copies, " copy", " copies");
}

void model_text(std::string* out, const RunSummary& run) {
  if (run.model.empty()) {
    *out += "<span class=\"muted\">no model given</span>";
  } else {
    html_text(out, run.model);
  }
}

void runs_table(std::string* out, const PageFrame& frame, const std::vector<RunSummary>& runs,
                int64_t first_rank) {
  *out += "<form class=\"compare\" action=\"";
  site_address(out, frame, "/compare");
  *out +=
      "\" method=\"get\">\n"
      "<div class=\"table-scroll\"><table class=\"runs\">\n<thead><tr>"
      "<th scope=\"col\"><span class=\"sr\">Compare</span></th>"
      "<th scope=\"col\" class=\"num\">#</th>"
      "<th scope=\"col\" class=\"num\">Net ZELTS</th>"
      "<th scope=\"col\" class=\"num\">Peak ZELTS</th>"
      "<th scope=\"col\">Model</th><th scope=\"col\">Processor</th>"
      "<th scope=\"col\">Operating system</th><th scope=\"col\">Ran at once</th>"
      "<th scope=\"col\">Taken</th><th scope=\"col\">Received (UTC)</th>"
      "<th scope=\"col\"><span class=\"sr\">Marks</span></th></tr></thead>\n<tbody>\n";
  int64_t rank = first_rank;
  for (const RunSummary& run : runs) {
    const std::string id = std::to_string(run.id);
    *out += "<tr data-run=\"" + id + "\"><td><input type=\"checkbox\" name=\"run\" value=\"" + id +
            "\" aria-label=\"Compare run " + id + "\"></td><td class=\"num rank\">" +
            std::to_string(rank++) + "</td><td class=\"num net\">";
    grouped_number(out, run.net_zelts);
    if (!run.net_in_trailer) *out += "<abbr title=\"recomputed from the data lines\">*</abbr>";
    *out += "</td><td class=\"num peak\">";
    grouped_number(out, run.peak_zelts);
    *out += "</td><td class=\"model\"><a href=\"";
    run_address(out, frame, run.id);
    *out += "\">";
    model_text(out, run);
    *out += "</a></td><td class=\"processor\">";
    html_text(out, run.processor);
    *out += "</td><td class=\"os\">";
    html_text(out, run.operating_system);
    *out += "</td><td class=\"kernels\">";
    kernels_cell(out, run);
    *out += "</td><td class=\"taken\">";
    html_text(out, run.date_taken);
    *out += "</td><td class=\"received\">";
    utc_time(out, run.received);
    *out += "</td><td class=\"marks\">";
    marks_badges(out, frame, run);
    *out += "</td></tr>\n";
  }
  *out +=
      "</tbody></table></div>\n<p class=\"actions\"><button type=\"submit\">Compare the runs "
      "checked</button> <span class=\"hint\">two to eight</span></p>\n</form>\n";
}
