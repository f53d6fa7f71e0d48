// Where a run stands among the archive's runs and the marks it carries, as the pages show them.
#include "standing_section.h"

#include <cmath>
#include <cstdio>

#include "html_out.h"
#include "page_frame.h"
#include "processor_group.h"
#include "run_chart.h"
#include "run_marks.h"

namespace {
// The fewest runs a group's chart shows: one run alone is no distribution.
constexpr size_t CHART_FEWEST_RUNS = 2;

// How a mark kind reads: its name on a run's page (in lower case, to stand in a sentence), its
// badge in a list, and its section on the page that explains the marks.
struct MarkText {
  const char* name;
  const char* badge;
  const char* section;
};

MarkText mark_text(MarkKind kind) {
  switch (kind) {
    case MARK_UNUSUAL:
      return {"unusual for its processor", "unusual", "mark-unusual"};
    case MARK_NOISY:
      return {"noisy", "noisy", "mark-noisy"};
    case MARK_TOO_FAST:
      return {"faster than the kernel can go", "too fast", "mark-too-fast"};
    case MARK_CONTRADICTED:
      return {"copies or ranks contradicted", "contradicted", "mark-contradicted"};
    case MARK_CLOCK_TOO_HIGH:
      return {"a clock above any processor's", "clock too high", "mark-clock-too-high"};
    case MARK_BEYOND_MACHINE:
      return {"copies or ranks beyond the machine", "contradicted", "mark-beyond-machine"};
    case MARK_PROCESSOR_CONTRADICTED:
      return {"processor contradicted by its machine", "contradicted",
              "mark-processor-contradicted"};
  }
  return {"marked", "marked", "marks"};
}

// Appends a badge linking to the section that explains it: "bad" for what takes a run out of
// the ranking, "warn" for what a visitor should weigh, "ok" for what was checked.
void badge(std::string* out, const PageFrame& frame, const char* look, const char* text,
           const char* section) {
  *out += "<a class=\"badge ";
  *out += look;
  *out += "\" href=\"";
  about_address(out, frame, section);
  *out += "\">";
  *out += text;
  *out += "</a>";
}

void mark_badge(std::string* out, const PageFrame& frame, const RunMark& mark, const char* text) {
  badge(out, frame,
        mark.cleared       ? "cleared"
        : mark.implausible ? "bad"
                           : "warn",
        text, mark_text(mark.kind).section);
}

// A count with its thousands grouped: "12,000".
std::string grouped(int64_t count) {
  std::string text;
  grouped_number(&text, static_cast<double>(count));
  return text;
}

// The words after "runs" that say a group's kind: none for one copy.
const char* kind_words(const RunStanding& standing) {
  const RunKind kind = group_kind(standing.group_key);
  return kind == KIND_COPIES ? " of several copies" : kind == KIND_CLUSTER ? " of clusters" : "";
}

// "NAME runs", or "runs with no processor given" for the group of those without one, with the
// kind of run the group holds.
std::string group_runs(const RunStanding& standing) {
  return (standing.group_name.empty() ? "runs with no processor given"
                                      : standing.group_name + " runs") +
         kind_words(standing);
}

// The run's place in its group and among all, or why it has none.
void place(std::string* out, const PageFrame& frame, const RunStanding& standing) {
  *out += "<p class=\"standing\">";
  if (standing.rank_all == 0) {
    std::string why;
    for (const RunMark& mark : standing.marks) {
      if (!mark.implausible || mark.cleared) continue;
      why += why.empty() ? "" : ", ";
      why += mark_text(mark.kind).name;
    }
    *out += why.empty() ? "<strong>Not ranked</strong> yet."
                        : "<strong>Not ranked:</strong> " + why +
                              " (see its marks below), so it is left out of the ranking and of "
                              "its group.";
    *out += "</p>\n";
    return;
  }
  if (standing.of_group == 1) {
    *out += "<strong>The only</strong> ";
    html_text(out, (standing.group_name.empty() ? "run with no processor given"
                                                : standing.group_name + " run") +
                       kind_words(standing));
    *out += " here \xC2\xB7 ";
  } else if (standing.rank_group > 0) {
    *out += "<strong>";
    ordinal_number(out, standing.rank_group);
    *out += " of " + grouped(standing.of_group) + "</strong> ";
    html_text(out, group_runs(standing));
    *out += " (";
    ordinal_number(out, static_cast<int64_t>(std::lround(standing.percentile_group)));
    *out += " <a href=\"";
    about_address(out, frame, "ranks");
    *out += "\">percentile</a>) \xC2\xB7 ";
  }
  // among its kind alone: copies and clusters multiply the figures
  ordinal_number(out, standing.rank_kind);
  *out += " of " + grouped(standing.of_kind) + " public runs";
  *out += kind_words(standing);
  *out += ", by net ZELTS.";
  if (standing.group_from_facts) {
    *out +=
        " Its group is the processor vant-submit read on the machine that sent it, not the "
        "file's own text.";
  }
  *out += "</p>\n";
}

// A clock rate in GHz: "2.1 GHz".
std::string ghz(double mhz) {
  char text[32];
  std::snprintf(text, sizeof text, "%g GHz", mhz / 1000);
  return text;
}

/*
** The clock the run's speed was judged at and the claims it came from, or that it was not judged
** at its own clock, claiming none; never a word that could read as clean.
*/
void speed_paragraph(std::string* out, const PageFrame& frame, const RunView& run) {
  const SpeedJudgement speed =
      judge_speed(run.data, run.has_machine_facts ? &run.machine_facts : nullptr);
  *out += "<p class=\"speed\"><strong>";
  if (!speed.clock_claimed) {
    *out +=
        "Not judged for speed</strong> at its own clock: neither the file nor vant-submit's "
        "facts give a clock rate. It is held only to the kernel's floor at " +
        ghz(FASTEST_SHIPPED_MHZ) + ", the fastest clock any processor ships at.";
  } else {
    *out += "Speed judged at " + ghz(speed.judged_mhz) + "</strong>";
    *out += speed.source == FASTEST_SOURCE ? ", the fastest clock any processor ships at,"
                                           : ", the lower claim,";
    *out += " against the kernel's floor. Claimed: ";
    *out += speed.trailer_mhz > 0 ? ghz(speed.trailer_mhz) : std::string("none");
    *out += " in the file's trailer, ";
    *out += speed.facts_mhz > 0 ? ghz(speed.facts_mhz) : std::string("none");
    *out += " in vant-submit's facts.";
  }
  *out += " <a href=\"";
  about_address(out, frame, "mark-too-fast");
  *out += "\">How speed is judged</a></p>\n";
}

// One mark: its name, its reason, the figure and the bound, and what it does to the ranking.
void mark_item(std::string* out, const PageFrame& frame, const RunMark& mark) {
  const MarkText text = mark_text(mark.kind);
  *out += mark.cleared ? "<li class=\"cleared\">" : "<li>";
  mark_badge(out, frame, mark, text.name);
  *out += " ";
  html_text(out, mark.reason);
  if (mark.kind != MARK_PROCESSOR_CONTRADICTED) {  // a text against a text: no figure
    *out += " <span class=\"figure\">(figure ";
    rounded_number(out, mark.figure);
    *out += ", bound ";
    rounded_number(out, mark.threshold);
    *out += ")</span>";
  }
  if (mark.cleared) {
    *out += " <em>Cleared by ";
    html_text(out, mark.cleared_by);
    *out += " on ";
    utc_minute(out, mark.cleared_at);
    if (mark.cleared_note.empty()) {
      *out += ", who left no note.</em>";
    } else {
      *out += ": &ldquo;";
      html_text(out, mark.cleared_note);
      *out += "&rdquo;</em>";
    }
  } else if (mark.implausible) {
    *out += " <em>Implausible: left out of the default ranking.</em>";
  }
  *out += "</li>\n";
}
}  // namespace

void standing_section(std::string* out, const PageFrame& frame, const RunView& run) {
  const RunStanding& standing = run.standing;
  *out += "<section class=\"stands\"><h2>Where it stands</h2>\n";
  place(out, frame, standing);
  if (standing.group_nets.size() >= CHART_FEWEST_RUNS) {
    const int64_t shown = static_cast<int64_t>(standing.group_nets.size());
    std::string caption = "Net ZELTS of ";
    caption += shown < standing.of_group ? grouped(shown) + " of the " + grouped(standing.of_group)
                                         : "the " + grouped(shown);
    group_chart_figure(out, run, caption + " " + group_runs(standing) + ", this run marked");
  }
  speed_paragraph(out, frame, run);
  *out += "<h3>Marks</h3>\n";
  if (standing.marks.empty()) {
    *out += "<p>None: nothing in its figures stood out. <a href=\"";
    about_address(out, frame, "marks");
    *out += "\">What the marks are</a></p>\n";
  } else {
    *out += "<ul class=\"marks\">\n";
    for (const RunMark& mark : standing.marks) mark_item(out, frame, mark);
    *out += "</ul>\n";
  }
  *out += "</section>\n";
}

void marks_badges(std::string* out, const PageFrame& frame, const RunSummary& run) {
  badge(out, frame, "ok", "work checked", "checked");
  for (const RunMark& mark : run.marks) {
    if (mark.cleared) continue;
    *out += " ";
    mark_badge(out, frame, mark, mark_text(mark.kind).badge);
  }
}
