// The page that explains the archive's figures, groups, ranks and marks, and what it checks.
#include "about_page.h"

#include "page_frame.h"

// Builds the page in one string that begin_page opens, a fixed body fills and end_page closes, so
// the order of the three calls is the order of the markup. frame goes only to the first and last
// of them; the body is the same for every call and holds no data of any run. The figures, rules
// and mark names it quotes are therefore prose: a change to the memory charge, the net formula,
// the checks or the marks elsewhere doesn't reach this text, which has to be edited along with it.
std::string about_page(const PageFrame& frame) {
  std::string out;
  // Comes before any of the body, since each step appends to the end of out. The title is written
  // out a second time in the h1 that opens the body, so a new wording has to go into both places
  // to keep them alike.
  begin_page(&out, frame, "What the figures mean");
  // One literal split over many lines: the compiler joins the pieces, so no comma or operator
  // stands between sections, and a space missing at a break runs two words together. The text is
  // markup appended as it stands, so quotes and ampersands in prose need entities, and the signs
  // after AMD EPYC are spelled as UTF-8 bytes. A \x escape takes in every hex digit after it: the
  // space before 7B13 ends the escape, and without it the 7, B, 1 and 3 would be read as part of
  // the byte.
  out +=
      "<h1>What the figures mean</h1>\n<p class=\"lead\">What a run's figures are, where it "
      "stands, what its marks say, and exactly what this archive checked of it and what it "
      "took on its sender's word.</p>\n"

      "<section id=\"zelts\"><h2>ZELTS</h2>\n<p>The benchmark bounds the area under one fixed "
      "curve from above and below by sums over subintervals, halving them until there are "
      "<i>n</i>. The narrower the gap between the bounds, the higher the <dfn>quality</dfn>. For a "
      "rising <i>n</i>, from a few subintervals that fit in the processor's caches to many that "
      "fill main memory, it times the kernel; a point's rate, in <dfn>ZELTS</dfn>, is its "
      "quality divided by the seconds one call of the kernel took. <dfn>Peak ZELTS</dfn> is a "
      "run's highest rate.</p></section>\n"

      "<section id=\"net\"><h2>The net figure</h2>\n<p>The <dfn>net ZELTS</dfn> folds every "
      "point into one figure: the rate at the largest <i>n</i>, plus, for each smaller <i>n</i>, "
      "its rate weighted by how much less time it took than the next larger <i>n</i> (one minus "
      "the ratio of the two times). The leaderboard ranks by it.</p></section>\n"

      "<section id=\"memory\"><h2>Memory: 84 or 96 bytes a subinterval</h2>\n<p>A point's "
      "memory, in its file, on its page and in the JSON, is the results format's own figure: 84 "
      "bytes a subinterval, fixed so that every file compares with every other. The benchmark's "
      "arrays take 96 bytes a subinterval (its 72-byte record and two queue entries of an 8-byte "
      "error and a 4-byte index), which a run's memory limit charges: a point shown at 84 "
      "bytes a subinterval used a seventh more than it says.</p></section>\n"

      "<section id=\"checked\"><h2>What the archive checks</h2>\n<p>A run marked <span "
      "class=\"badge ok\">work checked</span> passed all of these when it arrived; a file that "
      "fails one is refused, with the line and the rule it broke:</p>\n<ul>\n"
      "<li>the file reads as the benchmark writes it;</li>\n"
      "<li>the work was done: the quality on every line is recomputed with the benchmark's own "
      "kernel at that line's <i>n</i> (times the kernels that ran at once) and agrees, so a "
      "kernel that skips work is refused;</li>\n"
      "<li>the sweep's rules held: the counts are the ones the benchmark steps through, and the "
      "times never fall as the count grows;</li>\n"
      "<li>a stated net figure is the one the file's own times and rates give, and a copies or "
      "cluster header agrees with itself;</li>\n"
      "<li>the lines the benchmark writes itself hold its own texts.</li>\n</ul></section>\n"

      "<section id=\"as-sent\"><h2>What it takes as sent</h2>\n<p>Nothing can check a time "
      "after the fact. <strong>The times are the sender's word</strong>, and so is all that "
      "follows from them: every rate, the peak and net ZELTS, and the ranks. So are the number "
      "of copies and ranks a file claims, and every text about the machine (model, processor, "
      "clock rate, memory, caches, operating system). A run marked <i>work checked</i> did the "
      "work; how fast it did it is as sent. The <a href=\"#marks\">marks</a> flag figures that "
      "look doubtful beside other runs and beside the kernel's own limits.</p></section>\n"

      "<section id=\"groups\"><h2>Processor groups</h2>\n<p>Runs are grouped by their "
      "processor, read from its text with what only spells it differently set aside: case and "
      "spacing, the \xC2\xAE and \xE2\x84\xA2 signs, and a closing "
      "&ldquo;CPU @ 2.20GHz&rdquo;, so that &ldquo;AMD EPYC\xE2\x84\xA2 7B13&rdquo; and "
      "&ldquo;amd epyc 7b13&rdquo; are one group. Where <code>vant-submit</code> reported the "
      "model name read on the machine itself, that name is used. A processor text is a claim "
      "like the rest.</p></section>\n"

      "<section id=\"ranks\"><h2>Ranks and percentiles</h2>\n<p>A run's page gives its rank "
      "among all public runs and among its group's, by net ZELTS, the highest first: "
      "&ldquo;12th of 40 AMD EPYC 7B13 runs&rdquo;. Its <dfn>percentile</dfn> is the share of "
      "its group's runs whose net figure it beats or ties. A chart shows the group's net figures "
      "with the run marked. Runs with an implausible mark are not ranked.</p></section>\n"

      "<section id=\"marks\"><h2>Marks</h2>\n<p>Each mark names the figure behind it and the "
      "bound it passed, on the run's page. Unusual and noisy runs keep their place; an "
      "implausible one leaves the ranking.</p>\n<dl class=\"glossary\">\n"
      "<dt id=\"mark-unusual\"><span class=\"badge warn\">unusual</span> Unusual for its "
      "processor</dt><dd>Its net or peak figure lies further from its group's median than the "
      "group's runs usually spread (measured by their median absolute deviation). Only a group "
      "with enough runs to have a median worth the name is judged, and each run that joins the "
      "group judges its runs anew. A run whose times were cut, say halved, stands out "
      "here.</dd>\n"
      "<dt id=\"mark-noisy\"><span class=\"badge warn\">noisy</span> Noisy</dt><dd>Neighbouring "
      "counts' rates jump where the memory level does not change: the machine was busy, "
      "throttled, or lost time to other guests of a virtual machine while it ran.</dd>\n"
      "<dt id=\"mark-too-fast\"><span class=\"badge bad\">too fast</span> Faster than the kernel "
      "can go</dt><dd>At the clock rate the run states or its machine reported (the higher, "
      "where both are known), its in-cache "
      "rate would need fewer processor cycles per subinterval than the kernel's floor, measured "
      "here with the benchmark's own kernel, allows, with a margin. Implausible.</dd>\n"
      "<dt id=\"mark-contradicted\"><span class=\"badge bad\">contradicted</span> Copies or ranks "
      "contradicted</dt><dd>The copies or ranks the run claims disagree with what its own file's "
      "headers say. Implausible.</dd>\n</dl></section>\n"

      "<section id=\"cleared\"><h2>Cleared marks</h2>\n<p>An administrator who has checked a "
      "run can clear a mark; the run's page still shows the mark, as cleared, with who cleared "
      "it and when (the administrator's name is public: it says who vouched for the run), and "
      "a cleared implausible mark no longer keeps the run out of the ranking.</p></section>\n";
  // Runs last, with the same frame that opened the page. Each section above closes its own tags,
  // so a section can be added or moved without touching this call. Two of the worked figures can
  // be checked by hand: 72 + 2 * (8 + 4) = 96 bytes, and 96 / 84 = 8 / 7, the seventh more that
  // the memory section speaks of. For the net figure, a rate of 80 in 1 second below a largest n
  // with a rate of 100 in 4 seconds weighs 1 - 1/4, giving 100 + 60 = 160.
  end_page(&out, frame);
  return out;
}
