// The summary table, chart, CSV and JSON against golden files.
#include <gtest/gtest.h>

#include <memory>

#include "plot_file.h"
#include "plot_test_support.h"
#include "results_parse.h"

namespace {
// Compares what vant-plot prints and writes with stored golden files and with text spelled out
// here. Most tests run the whole tool on fixtures or on small files written on the spot, then look
// at the table, the chart or the export; one calls the parser directly to check how copies and
// ranks are named. The scaling tests rest on one rule: the peak of a file with several kernels is
// divided by that of a one-copy file, and a sentence says so when there is none. Fixture names are
// relative, so the tests must start in the folder that holds them.
const std::string GOLDEN = std::string(PLOT_DATA_DIR) + "/golden/";

// The table of the cluster fixture beside a one-copy file, and its scaling line.
const std::string EXPECTED_CLUSTER_SUMMARY =
    "file points     peak ZELTS    peak at   ZELTS at max max memory      net ZELTS  label\n"
    "   1      7         818237   20.3 KiB         691239   26.7 KiB        1245910* "
    "cluster.results [4 ranks x 2 copies]\n"
    "   2      2            100    8.2 KiB             80   16.4 KiB            130* "
    "bare.results\n"
    "* recomputed from the data lines: the file has no trailer\n"
    "scaling of file 1 (4 ranks x 2 copies): peak 8.18 thousand x file 2's (ideal 8 kernels)\n"
    "file 1: one sweep: no interval\n"
    "file 2: one sweep: no interval\n"
    "ZELTS on a logarithmic axis: the peaks differ more than tenfold (--scale linear for a "
    "linear one)\n";
// How often needle occurs in text.
int count_of(const std::string& text, const std::string& needle) {
  int count = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
    ++count;
  }
  return count;
}
}  // namespace

TEST(Summary, MatchesGoldenTableForFilesWithAndWithoutTrailer) {
  const std::string folder = fresh_folder();
  const std::string chart = folder + "/chart.svg";
  // No scale is given here, so the tool chooses the logarithmic axis itself and has to say why
  // after the table.
  const PlotRun run = run_vant_plot({"bare.results", "submitted.results", "-o", chart});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, file_contents(GOLDEN + "summary.txt") +
                         "ZELTS on a logarithmic axis: the peaks differ more than tenfold "
                         "(--scale linear for a linear one)\nchart written to " +
                         chart + "\n");
  // A scale asked for is not explained.
  const PlotRun linear =
      run_vant_plot({"bare.results", "submitted.results", "--scale", "linear", "-o", chart});
  EXPECT_EQ(linear.out, file_contents(GOLDEN + "summary.txt") + "chart written to " + chart + "\n");
}

// Names inside the plot area beside their lines and at both edges, beyond the points; the
// legend's figures rounded. The golden file is the output of this very command, run in data/.
TEST(Chart, MatchesGoldenSvgWithCachesWithinAndBeyondThePoints) {
  const std::string folder = fresh_folder();
  const std::string chart = folder + "/chart.svg";
  // The inputs keep their relative names because the legend shows them; absolute paths would make
  // the golden chart differ from one machine to the next.
  const PlotRun run = run_vant_plot({"bare.results", "submitted.results", "--cache",
                                     "L0=1K,L1=48K,L2=1M,L3=8G", "--scale", "linear", "-o", chart});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(file_contents(chart), file_contents(GOLDEN + "chart.svg"));
}

TEST(Summary, ShowsTheCopiesAndScalesEachPeakAgainstTheFirstOneCopyFile) {
  const std::string folder = fresh_folder();
  const std::string four = folder + "/four.results";
  // Lines end in \r\n, so the reader must accept a carriage return after a header value and after
  // the last field. Quality over time gives the second field: 640 / 2 = 320 and 380 / 1 = 380,
  // which makes 380 the peak.
  write_file(four,
             "#Copies: 4\r\n#Placement: cores=4 threads=4 packages=1 numa=1\r\n"
             "#Topology: packages=1 numa=1 cores=4 threads=4 model=X\r\n"
             "2.0000000000        320          640          200      16800\r\n"
             "1.0000000000        380          380          100       8400\r\n");
  const PlotRun run = run_vant_plot({"--csv", four, "bare.results"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(four + "," + four + " [4 copies],"), std::string::npos) << run.out;

  const std::string chart = folder + "/chart.svg";
  // With nothing to compare against, the run still succeeds and the scaling line explains the gap.
  const PlotRun alone = run_vant_plot({four, "-o", chart});
  ASSERT_EQ(alone.status, 0) << alone.err;
  EXPECT_NE(alone.out.find(four + " [4 copies]\n"), std::string::npos);
  EXPECT_NE(alone.out.find(
                "scaling of file 1 (4 copies): no one-copy file of the same machine to compare "
                "with\n"),
            std::string::npos);
  EXPECT_NE(file_contents(chart).find("[4 copies]"), std::string::npos);  // the legend

  // The file of copies stands in the middle, so its number and that of its baseline are both
  // tested. The baseline is file 1, whose peak is 100: 380 / 100 gives 3.80, beside an ideal of 4
  // for four copies.
  const PlotRun both = run_vant_plot({"bare.results", four, "submitted.results", "-o", chart});
  ASSERT_EQ(both.status, 0) << both.err;
  const std::string scaling = "scaling of file 2 (4 copies): peak 3.80 x file 1's (ideal 4)\n";
  ASSERT_GE(both.out.size(), scaling.size());
  EXPECT_NE(both.out.find(scaling), std::string::npos) << both.out;

  // A peak far below the baseline's keeps three figures: never rounded to nothing.
  const std::string fast = folder + "/fast.results";
  // The peak is 200 / 0.0000001 = 2000000000. The expected ratio of 0.000128 puts the peak of
  // copies.results near 256 thousand; with two decimals, as in 3.80, it would read 0.00.
  write_file(fast, "0.0000001000 2000000000 200 2 168\n");
  const PlotRun far = run_vant_plot({fast, "copies.results", "-o", chart});
  ASSERT_EQ(far.status, 0) << far.err;
  EXPECT_NE(far.out.find("scaling of file 2 (2 copies): peak 0.000128 x file 1's (ideal 2)\n"),
            std::string::npos)
      << far.out;
}

TEST(Summary, NamesWhatRanAtOnceInOneFileOfCopiesOrOfACluster) {
  struct Case {
    const char* header;  // the lines before the data line
    const char* text;
  };
  // Without a rank count, a single copy gets no text, the same as a file with no header at all.
  // Once ranks are given, even one rank with one copy is named, and each noun takes its plural by
  // its own number.
  const Case cases[] = {
      {"", ""},
      {"#Copies: 1\n#Placement: p\n#Topology: t\n", ""},
      {"#Copies: 4\n#Placement: p\n#Topology: t\n", "4 copies"},
      {"#Ranks: 1\n#Copies: 1\n#Hosts: 1\n#Host: 1 a\n#Topology: t\n", "1 rank x 1 copy"},
      {"#Ranks: 2\n#Copies: 1\n#Hosts: 1\n#Host: 2 a\n#Topology: t\n", "2 ranks x 1 copy"},
      {"#Ranks: 1\n#Copies: 3\n#Hosts: 1\n#Host: 1 a\n#Topology: t\n", "1 rank x 3 copies"},
  };
  // One object serves all the cases in turn, so a parse must replace what the previous one left in
  // it.
  auto data = std::make_unique<ResultsData>();
  for (const Case& c : cases) {
    const std::string bytes = std::string(c.header) + "1.0 100 100 100 8400\n";
    ParseError error;
    ASSERT_TRUE(parse_results(bytes.data(), bytes.size(), data.get(), &error)) << error.message;
    EXPECT_EQ(kernels_text(data.get()), c.text) << c.header;
  }
}

TEST(Summary, ShowsAClusterAsRanksTimesCopiesAndScalesItByItsKernels) {
  const std::string folder = fresh_folder();
  const std::string chart = folder + "/chart.svg";
  // Here the one-copy file comes second and is still found as the baseline, so the order of the
  // arguments does not matter.
  const PlotRun run = run_vant_plot({"cluster.results", "bare.results", "-o", chart});
  ASSERT_EQ(run.status, 0) << run.err;
  // The peaks are 818237 and 100, a ratio of 8182.37, shown as 8.18 thousand. The ideal is 4 ranks
  // times 2 copies, 8 kernels.
  EXPECT_EQ(run.out, EXPECTED_CLUSTER_SUMMARY + "chart written to " + chart + "\n");
  EXPECT_NE(file_contents(chart).find("cluster.results [4 ranks x 2 copies]"),
            std::string::npos);  // the legend

  const PlotRun alone = run_vant_plot({"cluster.results", "-o", chart});
  ASSERT_EQ(alone.status, 0) << alone.err;
  EXPECT_NE(alone.out.find("scaling of file 1 (4 ranks x 2 copies): no one-copy file of the same "
                           "machine to compare with\n"),
            std::string::npos)
      << alone.out;

  // Both exports carry the label with the same suffix as the table and the legend.
  for (const char* format : {"--csv", "--json"}) {
    const PlotRun exported = run_vant_plot({format, "cluster.results"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_NE(exported.out.find("cluster.results [4 ranks x 2 copies]"), std::string::npos)
        << exported.out;
  }
}

// A repeated run (vant-compare's fixture, its sweeps file beside it) beside a run of one sweep:
// the net figure's interval, each level's and each point's, in every form.
TEST(Summary, GivesARepeatedRunsIntervalsAndLevels) {
  const std::string repeated = std::string(PLOT_DATA_DIR) + "/../../compare/data/base/run.results";
  const std::string folder = fresh_folder();
  const std::string chart = folder + "/chart.svg";
  const PlotRun run = run_vant_plot({repeated, "machine.results", "-o", chart});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string table = run.out.substr(run.out.find("file 1: "));
  EXPECT_EQ(table,
            file_contents(GOLDEN + "swept_summary.txt") + "chart written to " + chart + "\n");
  // The chart: one band, for the repeated run alone, and its levels named on their spans.
  const std::string svg = file_contents(chart);
  EXPECT_EQ(count_of(svg, "<polygon class=\"interval\" fill=\"#1f5fa8\""), 1);
  EXPECT_EQ(count_of(svg, "<polygon class=\"interval\""), 1);
  EXPECT_EQ(count_of(svg, "<line class=\"level\""), 4);
  for (const char* name : {">L1<", ">L2<", ">L3<", ">memory<"}) {
    EXPECT_EQ(count_of(svg, std::string("text-anchor=\"middle\"") + name), 1) << name;
  }
  for (const char* format : {"csv", "json"}) {
    const PlotRun exported = run_vant_plot({std::string("--") + format, repeated});
    ASSERT_EQ(exported.status, 0) << exported.err;
    // The path as given differs between builds: the golden file names it PATH.
    std::string out = exported.out;
    for (size_t at = out.find(repeated); at != std::string::npos; at = out.find(repeated)) {
      out.replace(at, repeated.size(), "PATH");
    }
    EXPECT_EQ(out, file_contents(GOLDEN + "swept." + format)) << format;
  }
}

TEST(Export, CsvAndJsonMatchGoldenFilesOnStandardOutputAndInAFile) {
  for (const char* format : {"csv", "json"}) {
    SCOPED_TRACE(format);
    // The format doubles as option name and file extension, so "csv" gives --csv and export.csv.
    const std::string golden = file_contents(GOLDEN + "export." + format);
    const std::string option = std::string("--") + format;
    const PlotRun to_stdout = run_vant_plot({option, "bare.results", "submitted.results"});
    ASSERT_EQ(to_stdout.status, 0) << to_stdout.err;
    EXPECT_EQ(to_stdout.out, golden);

    const std::string folder = fresh_folder();
    const std::string path = folder + "/points." + format;
    const PlotRun to_file =
        run_vant_plot({option, "-o", path, "bare.results", "submitted.results"});
    ASSERT_EQ(to_file.status, 0) << to_file.err;
    EXPECT_EQ(to_file.out, "");  // the file replaces standard output; no table either
    // The same golden text serves both runs: -o changes where the export goes, not a byte of it.
    EXPECT_EQ(file_contents(path), golden);
  }
}

// A chart or an export is made to be shared: the person's answers leave the legend, the table,
// the CSV and the JSON unless --with-personal asks for them; the copies and ranks are fields of
// their own in both exports.
TEST(Export, LeavesThePersonsAnswersOutUnlessAskedAndGivesCopiesAndRanksAsFields) {
  const char* answers[] = {"Ann", "1 Main St", "Springfield", "ann@example.org"};
  const std::string folder = fresh_folder();
  const std::string chart = folder + "/chart.svg";
  for (const bool with_personal : {false, true}) {
    SCOPED_TRACE(with_personal ? "--with-personal" : "by default");
    std::vector<std::string> outputs;
    for (const char* format : {"--csv", "--json"}) {
      std::vector<std::string> arguments = {format, "submitted.results"};
      if (with_personal) arguments.push_back("--with-personal");
      const PlotRun run = run_vant_plot(arguments);
      ASSERT_EQ(run.status, 0) << run.err;
      outputs.push_back(run.out);
    }
    std::vector<std::string> drawn = {"submitted.results", "-o", chart};
    if (with_personal) drawn.push_back("--with-personal");
    for (const std::string& output : outputs) {
      for (const char* answer : answers) {
        EXPECT_EQ(output.find(answer) != std::string::npos, with_personal) << answer << output;
      }
    }
    // The table and the legend name the person only when asked, beside the model.
    const PlotRun table = run_vant_plot(drawn);
    ASSERT_EQ(table.status, 0) << table.err;
    const std::string label =
        with_personal ? "Ann &lt;&quot;Q&quot;&gt; &amp; Co (Box 5 &amp; 6)" : "Box 5 &amp; 6";
    EXPECT_NE(file_contents(chart).find(">" + label + ": net "), std::string::npos);
    EXPECT_EQ(table.out.find("Ann") != std::string::npos, with_personal) << table.out;
  }
  const PlotRun csv = run_vant_plot({"--csv", "cluster.results"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n'))
                .rfind("file,label,net_zelts,net_recomputed,"
                       "copies,ranks,seconds_per_call,",
                       0),
            0u);
  EXPECT_NE(
      csv.out.find(
          "\ncluster.results,cluster.results [4 ranks x 2 copies],1245910.0931001552,yes,2,4,"),
      std::string::npos)
      << csv.out;
  const PlotRun json = run_vant_plot({"--json", "cluster.results"});
  EXPECT_NE(json.out.find("\"copies\": 2,\n      \"ranks\": 4,"), std::string::npos) << json.out;
}
