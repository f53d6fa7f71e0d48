// The page of one machine's runs.
#include "machine_page.h"

#include "history_chart.h"
#include "html_out.h"
#include "runs_table.h"

namespace {
// Appends text as a quoted name, or what stands in its place when it is empty.
void named(std::string* out, const std::string& text, const char* missing) {
  if (text.empty()) {
    *out += missing;
    return;
  }
  *out += "<q>";
  html_text(out, text);
  *out += "</q>";
}
}  // namespace

// Writes a plain path with neither base nor HTML escaping; site_address adds both.
// Percent-encoding keeps the two texts apart: a model "A&B" becomes A%26B and cannot start a new
// parameter. Both parameters are written even when empty.
void machine_address(std::string* out, std::string_view model, std::string_view processor) {
  *out += "/machine?model=";
  url_component(out, model);
  *out += "&processor=";
  url_component(out, processor);
}

std::string machine_page(const PageFrame& frame, const MachineView& view) {
  std::string out;
  out.reserve(32768 + view.runs.size() * 1536);
  // One of the two texts is enough to speak of a machine; only when both are empty does the page
  // use the other wording.
  const bool described = !view.model.empty() || !view.processor.empty();
  std::string title;
  if (!described) {
    title = "Runs without a machine's description";
  } else if (view.model.empty()) {
    // The title stays plain text here, because begin_page and the heading below each escape it
    // themselves.
    title = view.processor + ", no model given";
  } else {
    title = view.model;
  }
  begin_page(&out, frame, title);
  crumbs(&out, frame, described ? "Machine" : "Runs without a description");
  out += "<h1>";
  html_text(&out, title);
  out += "</h1>\n<p class=\"lead\">";
  if (described) {
    out += "Every run whose model is ";
    named(&out, view.model, "not given");
    out += " and whose processor is ";
    named(&out, view.processor, "not given");
    out += ": their net figures over time, then the runs oldest first";
  } else {
    out +=
        "Every run sent without the answers about its machine: nothing names its model or "
        "processor, so these may come from any number of machines. Their net figures over "
        "time, then the runs oldest first";
  }
  // Nothing here sorts or trims: the view must arrive with its runs oldest first and already cut
  // to the latest ones, with more set if older runs were dropped.
  if (view.more) out += " (the latest " + std::to_string(view.runs.size()) + " only)";
  out += ".</p>\n";
  history_chart(&out, frame, view.runs);
  // Rows are numbered from 1 and no sorting head is given, since this list has one fixed order.
  runs_table(&out, frame, view.runs, 1, nullptr, PUBLIC_ROWS);
  end_page(&out, frame);
  return out;
}
