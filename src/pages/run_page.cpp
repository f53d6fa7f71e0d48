// The page of one run.
#include "run_page.h"

#include <cstdio>
#include <string_view>

#include "admin_panel.h"
#include "during_run.h"
#include "html_out.h"
#include "machine_page.h"
#include "page_frame.h"
#include "results_format.h"
#include "run_chart.h"
#include "runs_table.h"
#include "standing_section.h"
#include "trailer_value.h"

namespace {
// The trailer's answers about the machine in the order the page shows them, with their names.
struct Shown {
  // The key passed unchanged to trailer_value to fetch the answer.
  const char* key;
  // Written by entry as it stands, without escaping, so it must already be valid HTML text.
  const char* name;
};
// A trailer answer shows in the machine section's main list only if it has a row here; the order
// of rows is the order on the page.
constexpr Shown MACHINE_LINES[] = {{"model", "Model"},
                                   {"processor", "Processor"},
                                   {"clock_rate", "Clock rate"},
                                   {"memory_size", "Memory"},
                                   {"primary_cache", "Primary cache"},
                                   {"secondary_cache", "Secondary cache"},
                                   {"operating_system", "Operating system"},
                                   {"date_taken", "Date taken"}};

// One term and its description, the value as text.
void entry(std::string* out, const char* name, const std::string& value) {
  *out += "<dt>";
  *out += name;
  *out += "</dt><dd>";
  // An empty value still gets its row, so a reader can tell an unanswered question from one the
  // page does not ask.
  if (value.empty()) {
    *out += "<span class=\"muted\">not given</span>";
  } else {
    // Values can be text a sender typed, so they are escaped here; callers pass them raw, since
    // escaping twice would show the entities.
    html_text(out, value);
  }
  *out += "</dd>\n";
}

// A figure card: its name, its value (already HTML) and a line below.
void card(std::string* out, const char* name, const std::string& value, const std::string& note) {
  *out += "<div class=\"card\"><div class=\"card-name\">";
  *out += name;
  *out += "</div><div class=\"card-value\">" + value + "</div><div class=\"card-note\">" + note +
          "</div></div>\n";
}

// Builds four cards from two sources: the rates and memory sizes come from summary, the chart's
// own figures for this file, while the number of points and the largest count come from run.
void key_figures(std::string* out, const RunView& run, const FileSummary& summary) {
  std::string net, net_note, peak, peak_note, last, last_note;
  rounded_number(&net, summary.net_zelts);
  // The card shows the net figure rounded, and the note below repeats it through grouped_number.
  grouped_number(&net_note, summary.net_zelts);
  net_note += summary.net_recomputed ? " (from the data lines)" : "";
  rounded_number(&peak, summary.peak_rate);
  // The number and size helpers append to their string, so the word before the figure has to be
  // set first.
  peak_note = "at ";
  byte_size(&peak_note, summary.peak_memory);
  rounded_number(&last, summary.last_rate);
  last_note = "at ";
  byte_size(&last_note, summary.largest_memory);
  *out += "<div class=\"cards\">\n";
  card(out, "Net ZELTS", net, net_note);
  card(out, "Peak ZELTS", peak, peak_note);
  card(out, "ZELTS at the largest memory", last, last_note);
  std::string counts = "up to ";
  grouped_number(&counts, static_cast<double>(run.summary.largest_count));
  card(out, "Points", std::to_string(run.data.points.size()), counts + " subintervals");
  *out += "</div>\n";
}

// Reads the stored report only after checking that it could be read, then writes the verdict in
// words and the figures behind it as a list.
void verification_section(std::string* out, const PageFrame& frame, const RunView& run) {
  const VerifyReport& v = run.verification;
  *out += "<section><h2>What was checked</h2>\n";
  // Without a readable report the fields of v mean nothing, so this branch closes the section
  // itself and leaves before any of them is shown.
  if (!run.verification_read) {
    *out += "<p>The report of what was checked could not be read.</p></section>\n";
    return;
  }
  *out += v.passed ? "<p><span class=\"badge ok\">work checked</span> "
                   : "<p><span class=\"badge bad\">not passed</span> ";
  *out += v.kernel_checked
              ? "The quality at each of its " + std::to_string(v.counts_checked) +
                    " counts was recomputed with the benchmark's own kernel and agrees with "
                    "the file, and its counts and times keep the sweep's rules. "
              : std::string("The kernel's qualities were not recomputed. ");
  *out +=
      "Its times, and so its ZELTS and net figure, its copies and ranks and its machine's texts "
      "are as sent: the archive does not vouch for its speed. <a href=\"";
  about_address(out, frame, "checked");
  *out += "\">What the archive checks</a></p>\n";
  *out += "<dl class=\"facts\">\n";
  // One buffer serves both formatted entries; entry copies its text into the page before the next
  // snprintf overwrites it, and the size argument cuts anything longer.
  char text[160];
  std::snprintf(text, sizeof text, "%.0f \xC3\x97 %.0f, %.0f whole units", v.grid.width,
                v.grid.height, v.grid.max_whole);
  entry(out, "Grid", text);
  entry(out, "Kernels at once", std::to_string(v.kernels));
  std::string largest;
  grouped_number(&largest, static_cast<double>(v.largest_count));
  entry(out, "Largest count", largest);
  // Three significant digits keep a tiny deviation visible: 0.000012345 prints as 1.23e-05, where
  // a fixed number of decimals could show only zeros.
  std::snprintf(text, sizeof text, "%.3g", v.largest_deviation);
  entry(out, "Largest quality deviation", text);
  // Assembled in sequence as one value, the recomputed figure, then the words, then the low and
  // high ends of the range, because each grouped_number call appends to the same string.
  std::string net;
  grouped_number(&net, v.net_recomputed);
  net += v.net_in_trailer ? " recomputed from the times sent; the stated figure lies within "
                          : " recomputed from the times sent; within ";
  grouped_number(&net, v.net_low);
  net += " to ";
  grouped_number(&net, v.net_high);
  entry(out, "Net ZELTS", net);
  *out += "</dl></section>\n";
}

// The trailer's lines the benchmark writes itself whatever the machine, each under its label as
// the file has it ("Vendor", "Compiler"), set apart from the answers about the machine.
void fixed_lines(std::string* out, const Trailer& trailer) {
  *out +=
      "<h3>The file's fixed lines</h3>\n<p class=\"note\">The benchmark writes these lines "
      "itself, the same on every machine: they say nothing about this one.</p>\n<dl "
      "class=\"facts fixed\">\n";
  for (const TrailerLine& line : TRAILER_LINES) {
    // Only lines whose value the table declares fixed belong here; the answers about the machine
    // are listed by machine_section.
    if (line.value != VALUE_FIXED) continue;
    std::string_view label = line.label;
    // Drops the leading mark, then cuts the colon and blanks at the end. With "Vendor: " left
    // after the mark, the last character kept is at index 5, so substr takes 6 characters and
    // gives "Vendor". A label must hold something besides the mark.
    label.remove_prefix(label.find_first_not_of(TRAILER_MARK));
    label = label.substr(0, label.find_last_not_of(": \t") + 1);
    // A string_view need not end in a null character, so the label is copied into a string for
    // c_str; that temporary lives until entry returns.
    entry(out, std::string(label).c_str(), trailer_value(&trailer, line.key));
  }
  *out += "</dl>\n";
}

// Goes from the sender's answers to what the file records of the run itself. Copies, cluster and
// the conditions block stand outside the trailer test, so they appear even when the questionnaire
// was declined.
void machine_section(std::string* out, const RunView& run) {
  const Trailer& trailer = run.data.trailer;
  *out += "<section><h2>Machine</h2>\n";
  if (!trailer.present) {
    *out +=
        "<p class=\"muted\">The questionnaire was declined when this run ended: its file has "
        "no answers about the machine.</p>\n";
  } else {
    *out += "<dl class=\"facts\">\n";
    for (const Shown& line : MACHINE_LINES) {
      entry(out, line.name, trailer_value(&trailer, line.key));
    }
    // Taken from the view rather than the trailer, because it is derived from the address line,
    // and that line itself is not shown. An address that gave no country reads "not given".
    entry(out, "Country", run.country);
    *out += "</dl>\n";
    fixed_lines(out, trailer);
  }
  // The copies header and the cluster header are tested separately, so a file with both gets both
  // blocks.
  const CopiesHeader& header = run.data.header;
  if (header.present) {
    *out += "<h3>Copies</h3>\n<dl class=\"facts\">\n";
    entry(out, "Copies at once", std::to_string(header.copies));
    entry(out, "Placement", header.placement);
    entry(out, "Topology", header.topology);
    *out += "</dl>\n";
  }
  // The words for copies and hosts each follow their own number: 4 ranks, 1 copy and 2 hosts read
  // "4 ranks of 1 copy each, on 2 hosts."
  const ClusterHeader& cluster = run.data.cluster;
  if (cluster.present) {
    *out += "<h3>Cluster</h3>\n<p>" + std::to_string(cluster.ranks) + " ranks of " +
            std::to_string(cluster.copies) + (cluster.copies == 1 ? " copy" : " copies") +
            " each, on " + std::to_string(cluster.hosts.size()) +
            (cluster.hosts.size() == 1 ? " host" : " hosts") +
            ".</p>\n<div class=\"table-scroll\"><table>\n<thead><tr><th scope=\"col\">Host</th>"
            "<th scope=\"col\" class=\"num\">Ranks</th><th scope=\"col\">Topology</th></tr>"
            "</thead>\n<tbody>\n";
    for (const ClusterHost& host : cluster.hosts) {
      *out += "<tr><td>";
      // Host names and topologies come from the submitted file and bypass entry here, so each
      // needs its own escaping.
      html_text(out, host.name);
      *out += "</td><td class=\"num\">" + std::to_string(host.ranks) + "</td><td class=\"mono\">";
      html_text(out, host.topology);
      *out += "</td></tr>\n";
    }
    *out += "</tbody></table></div>\n";
  }
  // Must come before the closing tag, since the block belongs inside the machine section.
  during_run_block(out, run.data.conditions);
  *out += "</section>\n";
}

// What vant-submit read on the machine it ran on, each fact it gave; nothing without facts.
void reported_facts_section(std::string* out, const RunView& run) {
  if (!run.has_machine_facts) return;
  const MachineFacts& f = run.machine_facts;
  *out +=
      "<section><h2>Reported by vant-submit</h2>\n<p class=\"muted\">What vant-submit read on "
      "the machine it was run on when it sent this file: the sender's claims, which the archive "
      "does not check.</p>\n<dl class=\"facts\">\n";
  // These helpers leave out the row of a missing fact, unlike the machine section, which says "not
  // given": nobody was asked for these, so a gap is no answer withheld.
  const auto text = [out](const char* name, const std::string& value) {
    if (!value.empty()) entry(out, name, value);
  };
  const auto bytes = [out](const char* name, int64_t value) {
    // Zero or less counts as a fact that was not read, so no row claims a size of nothing; clock
    // rates and the processor count follow the same rule.
    if (value <= 0) return;
    std::string size;
    byte_size(&size, value);
    entry(out, name, size);
  };
  const auto mhz = [out](const char* name, double value) {
    if (value <= 0) return;
    std::string rate;
    grouped_number(&rate, value);
    entry(out, name, rate + " MHz");
  };
  text("Processor", f.processor_model);
  mhz("Clock rate when sent", f.clock_mhz);
  mhz("Highest clock rate", f.max_clock_mhz);
  if (f.logical_processors > 0)
    entry(out, "Logical processors", std::to_string(f.logical_processors));
  bytes("Level 1 data cache", f.l1d_cache_bytes);
  bytes("Level 2 cache", f.l2_cache_bytes);
  bytes("Level 3 cache", f.l3_cache_bytes);
  bytes("Memory", f.memory_bytes);
  text("Operating system", f.operating_system);
  text("Kernel", f.kernel);
  // Three states: a negative value means unknown and gives no row, 1 gives "yes" with the name in
  // brackets when there is one, and any other value gives "none seen", whatever the name holds.
  if (f.hypervisor >= 0) {
    const std::string named = f.hypervisor_name.empty() ? "" : " (" + f.hypervisor_name + ")";
    entry(out, "Hypervisor", f.hypervisor == 1 ? "yes" + named : "none seen");
  }
  text("Frequency governor", f.governor);
  *out += "</dl></section>\n";
}

// Writes one row per data line in the file's own order. The note above the table explains the
// memory column: 96 against 84 bytes is 12 more, and 12 / 84 is the seventh it mentions.
void points_section(std::string* out, const PageFrame& frame, const RunView& run) {
  *out +=
      "<section><h2>Points</h2>\n<p class=\"muted\">Memory is the file's own figure, 84 bytes a "
      "subinterval as the results format fixes it; vant's arrays take 96, a seventh more (<a "
      "href=\"";
  about_address(out, frame, "memory");
  *out +=
      "\">why both</a>).</p>\n<div class=\"table-scroll\"><table "
      "class=\"points\">\n<thead><tr>"
      "<th scope=\"col\" class=\"num\">Memory</th><th scope=\"col\" class=\"num\">Subintervals</th>"
      "<th scope=\"col\" class=\"num\">Seconds per call</th><th scope=\"col\" class=\"num\">ZELTS"
      "</th><th scope=\"col\" class=\"num\">Quality</th></tr></thead>\n<tbody>\n";
  for (const DataPoint& point : run.data.points) {
    char time[64];
    // Ten decimals keep short calls apart: 0.0000012345 seconds prints in full, where six decimals
    // would leave 0.000001.
    std::snprintf(time, sizeof time, "%.10f", point.time);
    *out += "<tr><td class=\"num\" data-bytes=\"" + std::to_string(point.memory) + "\">";
    // The cell shows a size for reading, while the data-bytes attribute before it keeps the same
    // figure as plain digits.
    byte_size(out, point.memory);
    *out += "</td><td class=\"num\">";
    grouped_number(out, point.subintervals);
    *out += "</td><td class=\"num\">";
    *out += time;
    *out += "</td><td class=\"num\">";
    grouped_number(out, point.rate);
    *out += "</td><td class=\"num\">";
    grouped_number(out, point.quality);
    *out += "</td></tr>\n";
  }
  *out += "</tbody></table></div></section>\n";
}

void links(std::string* out, const PageFrame& frame, const RunView& run) {
  // The common stem of the three data links; alone, it is the address of the run's JSON.
  const std::string api = "/api/runs/" + std::to_string(run.summary.id);
  const auto link = [out, &frame](const std::string& path, const char* text) {
    *out += "<a href=\"";
    // Adds the base and escapes the path for the attribute, so callers pass paths that begin with
    // / and are already percent-encoded, without the base.
    site_address(out, frame, path);
    *out += "\">";
    *out += text;
    *out += "</a>";
  };
  *out += "<p class=\"links\">";
  link(api + "/file", "Results file");
  *out += ' ';
  link(api + "/points.csv", "Points as CSV");
  *out += ' ';
  link(api, "JSON");
  *out += ' ';
  std::string machine;
  // Gives only the path, with both texts percent-encoded; link adds the base, so it is not added
  // twice.
  machine_address(&machine, run.summary.model, run.summary.processor);
  // With neither text given, the runs found share only a missing description, so the link does not
  // call them one machine.
  link(machine, run.summary.model.empty() && run.summary.processor.empty()
                    ? "Other runs without a description"
                    : "Runs of this machine");
  *out += "</p>\n";
}

// The page of run; with the administrator's section when for_administrator.
std::string any_run_page(const PageFrame& frame, const RunView& run, bool for_administrator) {
  // Built once and used twice, for the cards and for the chart, so both show the same figures. The
  // cards read files[0], which exists because one run is passed.
  const std::vector<PlotFile> files = plot_files({&run});
  std::string out;
  // Room set aside so that the many small appends seldom reallocate; a longer page still grows
  // past it.
  out.reserve(65536);
  const RunSummary& summary = run.summary;
  // Kept as plain text, since begin_page escapes the title; escaping the model here would show
  // entities in the browser's tab.
  std::string title = "Run " + std::to_string(summary.id);
  if (!summary.model.empty()) title += ": " + summary.model;
  begin_page(&out, frame, title);
  crumbs(&out, frame, "Run " + std::to_string(summary.id));
  out += "<h1>";
  model_text(&out, summary);
  out += "</h1>\n<p class=\"lead\">";
  html_text(&out,
            summary.processor.empty() ? std::string("processor not given") : summary.processor);
  out += " \xC2\xB7 ";
  html_text(&out, summary.operating_system.empty() ? std::string("system not given")
                                                   : summary.operating_system);
  out += " \xC2\xB7 ";
  kernels_cell(&out, summary);
  out += " \xC2\xB7 <span class=\"when\">received ";
  utc_time(&out, summary.received);
  out += " UTC</span></p>\n";
  links(&out, frame, run);
  key_figures(&out, run, files[0].summary);
  // The only difference between the public page and the administrator's.
  if (for_administrator) admin_panel(&out, frame, run);
  chart_figure(&out, files, SCALE_LINEAR);
  standing_section(&out, frame, run);
  verification_section(&out, frame, run);
  machine_section(&out, run);
  reported_facts_section(&out, run);
  points_section(&out, frame, run);
  end_page(&out, frame);
  return out;
}
}  // namespace

// Passes false, so the administrator's section cannot appear on this page whatever the run holds.
std::string run_page(const PageFrame& frame, const RunView& run) {
  return any_run_page(frame, run, false);
}

// Does not check who is asking: the caller must have settled that the administrator is signed in.
std::string admin_run_page(const PageFrame& frame, const RunView& run) {
  return any_run_page(frame, run, true);
}
