// The page of one machine's runs.
#include "machine_page.h"

#include "html_out.h"
#include "page_frame.h"
#include "runs_table.h"

std::string machine_page(const MachineView& view) {
  std::string out;
  out.reserve(16384 + view.runs.size() * 1024);
  const std::string name = view.model.empty() ? std::string("no model given") : view.model;
  begin_page(&out, name);
  out += "<p class=\"crumbs\"><a href=\"/\">Leaderboard</a> \xE2\x80\xBA Machine</p>\n<h1>";
  html_text(&out, name);
  out += "</h1>\n<p class=\"lead\">Every run of this model with the processor <q>";
  html_text(&out, view.processor);
  out += "</q>, oldest first";
  if (view.more) out += " (the latest " + std::to_string(view.runs.size()) + " only)";
  out += ".</p>\n";
  runs_table(&out, view.runs, 1, nullptr);
  end_page(&out);
  return out;
}
