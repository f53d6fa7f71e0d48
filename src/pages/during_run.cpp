// "During the run" on a run's page: the conditions its file records for the sweep.
#include "during_run.h"

#include <cstdio>

namespace {
// One term and its value, or "not known".
void fact(std::string* out, const char* name, bool known, const std::string& value) {
  *out += "<dt>";
  *out += name;
  *out += "</dt><dd>";
  *out += known ? value : "<span class=\"muted\">not known</span>";
  *out += "</dd>\n";
}

// value with two decimals.
std::string two_decimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}
}  // namespace

void during_run_block(std::string* out, const ConditionsHeader& conditions) {
  if (!conditions.present) return;
  const SweepConditions& during = conditions.during;
  *out += "<h3>During the run</h3>\n<dl class=\"facts\">\n";
  fact(out, "Stolen time", during.steal_known,
       two_decimals(during.steal_percent) + "% of processor time");
  fact(out, "Busy processors", during.load_known,
       two_decimals(during.busy_processors) + " of " + std::to_string(during.processors) +
           ", the run's own copies included");
  fact(out, "Thermal throttling", during.throttle_known,
       std::to_string(during.throttle_events) + " events");
  *out +=
      "</dl>\n<p class=\"muted\">As the file states them: read by the benchmark on the machine "
      "that ran it (a cluster's first host) at the start and the end of its sweep.</p>\n";
}
