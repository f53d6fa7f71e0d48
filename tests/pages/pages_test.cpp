// The pages as HTML from records: text shown as text, the person's answers never shown, the
// leaderboard's links keeping its query, the comparison's tables.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "about_page.h"
#include "compare_page.h"
#include "error_page.h"
#include "history_chart.h"
#include "html_out.h"
#include "leaderboard_page.h"
#include "machine_page.h"
#include "processor_group.h"
#include "run_page.h"
#include "static_files.h"
#include "support.h"
#include "trailer_value.h"

namespace {
// A run as the store lists it, with the texts given, in the group of its processor text.
RunSummary summary(int64_t id, const std::string& model, const std::string& processor) {
  return RunSummary{id,
                    1797206400,
                    false,
                    1405413227.144274,
                    true,
                    1,
                    1,
                    1,
                    0,
                    91,
                    611793,
                    133957044,
                    "2026-12-13",
                    model,
                    "Linux",
                    processor,
                    processor_group_key(processor),
                    {}};
}

// The fixture of tests/plot/data as a run's page takes it, its file parsed as it is (the
// person's answers left in, as a fault upstream would leave them).
RunView fixture_view(int64_t id, const std::string& name) {
  RunView view{};
  const std::string bytes = file_contents(std::string(PLOT_DATA_DIR) + "/" + name);
  ParseError error;
  EXPECT_TRUE(parse_results(bytes.data(), bytes.size(), &view.data, &error)) << error.message;
  view.summary = summary(id, view.data.trailer.present ? view.data.trailer.values[5] : "", "x86");
  view.summary.copies = view.data.header.present ? view.data.header.copies : 1;
  view.verification_read = true;
  view.verification = VerifyReport{};
  view.verification.passed = true;
  view.verification.kernel_checked = true;
  view.verification.grid = GridFigures{67108864, 134217728, 9007199254740991};
  view.verification.kernels = 1;
  view.verification.counts_checked = static_cast<int64_t>(view.data.points.size());
  view.verification.largest_count = 611793;
  view.verification.largest_deviation = 0.5;
  view.verification.net_in_trailer = true;
  view.verification.net_recomputed = 1;
  view.verification.net_low = 0;
  view.verification.net_high = 2;
  return view;
}

// The part of text from the first opening on to the end of the closing after it; empty when
// either is missing.
std::string fragment(const std::string& text, const std::string& opening,
                     const std::string& closing) {
  const size_t start = text.find(opening);
  const size_t end = start == std::string::npos ? start : text.find(closing, start);
  return end == std::string::npos ? "" : text.substr(start, end + closing.size() - start);
}

// A mark as the store hands it over, not cleared.
RunMark mark(MarkKind kind, bool implausible, double figure, double threshold,
             const std::string& reason) {
  return RunMark{kind, implausible, figure, threshold, reason, false, "", 0, ""};
}

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}
}  // namespace

TEST(HtmlOut, ShowsEveryTextAsTextAndEveryBadByteAsReplacement) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\"><img src=x onerror=alert(1)>", "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"},
      {"it's & co", "it&#39;s &amp; co"},
      {"caf\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x98\x80"},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},                                                     // no UTF-8 at all
      {"\xC3", "\xEF\xBF\xBD"},                                  // cut short at the end
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {std::string("a\0b", 3),
       "a\xEF\xBF\xBD"
       "b"},  // NUL
      {"tab\there\x01\x7F", "tab\there\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC2\x85", "\xEF\xBF\xBD"},                              // a C1 control
      {"\xEF\xB7\x90", "\xEF\xBF\xBD"},                          // U+FDD0, a noncharacter
      {"\xEF\xBF\xBE", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // U+FFFE, as the chart shows it
      // Bidirectional controls: U+202A, U+202E (the right-to-left override), U+2066, U+2069,
      // U+200E, U+200F, U+061C; U+2029 and U+2070 beside them are kept. The controls in the
      // input are what is tested: NOLINTNEXTLINE(misc-misleading-bidirectional)
      {"a\xE2\x80\xAA\xE2\x80\xAE"
       "b",
       "a\xEF\xBF\xBD\xEF\xBF\xBD"
       "b"},
      {"\xE2\x81\xA6\xE2\x81\xA9", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xE2\x80\xA9\xE2\x81\xB0\xD8\x9B", "\xE2\x80\xA9\xE2\x81\xB0\xD8\x9B"},
  };
  for (const auto& c : cases) {
    std::string out;
    html_text(&out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

TEST(HtmlOut, WritesOrdinals) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0th"},     {1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},
      {11, "11th"},   {12, "12th"},   {13, "13th"},   {21, "21st"},   {22, "22nd"},
      {101, "101st"}, {111, "111th"}, {112, "112th"}, {123, "123rd"}, {3401, "3,401st"}};
  for (const auto& [value, text] : cases) {
    std::string out;
    ordinal_number(&out, value);
    EXPECT_EQ(out, text);
  }
}

TEST(HtmlOut, WritesQueryValuesAndFigures) {
  std::string query;
  url_component(&query, "a b&c=d/\xC3\xA9~_.-");
  EXPECT_EQ(query, "a%20b%26c%3Dd%2F%C3%A9~_.-");
  const struct {
    double value;
    const char* text;
  } numbers[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1,000"},
                 {1405413227.6, "1,405,413,228"},
                 {-1234567, "-1,234,567"}};
  for (const auto& n : numbers) {
    std::string text;
    grouped_number(&text, n.value);
    EXPECT_EQ(text, n.text);
  }
}

// The whole page of a refusal: its format is fixed, and the reason is text.
TEST(ErrorPage, SaysWhatWentWrongAsText) {
  EXPECT_EQ(
      error_page(PageFrame{}, 400, "bad value for <copies>"),
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>400 Bad request \xC2\xB7 VANT results archive</title>\n"
      "<link rel=\"stylesheet\" href=\"/static/archive.css\">\n"
      "<link rel=\"icon\" href=\"/static/favicon.svg\" type=\"image/svg+xml\">\n"
      "<script src=\"/static/archive.js\" defer></script>\n</head>\n<body>\n"
      "<header class=\"bar\"><div class=\"wrap\"><a class=\"brand\" href=\"/\"><span "
      "class=\"mark\">V</span> VANT results archive</a><nav><a href=\"/\">Leaderboard</a><a "
      "href=\"/about\">About</a><a href=\"/api/runs\">JSON</a></nav></div></header>\n<main "
      "class=\"wrap\">\n<h1>400 Bad request</h1>\n<p class=\"reason\">bad value for "
      "&lt;copies&gt;</p>\n<p><a href=\"/\">Back to the leaderboard</a></p>\n</main>\n<footer "
      "class=\"wrap\">The work of every run here was checked on arrival: its qualities "
      "recomputed with the benchmark's own kernel. Its times, and the ZELTS and net figures that "
      "follow from them, its copies and ranks and its texts are as sent. <a "
      "href=\"/about#checked\">What the archive checks</a></footer>\n</body>\n</html>\n");
}

TEST(LeaderboardPage, RanksFromItsOffsetAndKeepsTheQueryInItsLinks) {
  LeaderboardView view{};
  view.total = 120;
  view.query = ListQuery{ORDER_PEAK, false, 50,    50, 2,  0,     "EPYC & \"Zen\"", "", false,
                         false,      {},    false, {}, {}, false, LIST_ONE_COPY};
  view.runs = {summary(7, "<script>alert(1)</script>", "EPYC"), summary(3, "", "EPYC")};
  const std::string page = leaderboard_page(PageFrame{}, view);
  EXPECT_NE(page.find("<td class=\"num rank\">51</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"num rank\">52</td>"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_EQ(page.find("<script>alert"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"/runs/3\"><span class=\"muted\">no model given</span></a>"),
            std::string::npos);
  // The filter's text back in its field, escaped; the pages before and after keep every filter.
  EXPECT_NE(page.find("name=\"processor\" value=\"EPYC &amp; &quot;Zen&quot;\""),
            std::string::npos);
  EXPECT_NE(page.find("<option value=\"peak\" selected>"), std::string::npos);
  EXPECT_NE(page.find("rel=\"prev\" href=\"/?order=peak&amp;copies=2&amp;processor=EPYC%20%26%"
                      "20%22Zen%22\""),
            std::string::npos);
  EXPECT_NE(page.find("rel=\"next\" href=\"/?order=peak&amp;copies=2&amp;processor=EPYC%20%26%"
                      "20%22Zen%22&amp;offset=52\""),
            std::string::npos);
  EXPECT_NE(page.find("Runs 51\xE2\x80\x93"
                      "52 of 120"),
            std::string::npos);
}

// The marks cell: what was checked of every run, then each mark not cleared, each a link to
// what it means.
TEST(LeaderboardPage, ShowsEachRunsMarksNotCleared) {
  LeaderboardView view{};
  view.total = 2;
  view.query = ListQuery{
      ORDER_NET, false, 0,     LEADERBOARD_PAGE_RUNS, 0, 0, {}, {}, false, false, {}, false,
      {},        {},    false, LIST_ONE_COPY};
  view.runs = {summary(1, "A", "x"), summary(2, "B", "x")};
  view.runs[1].marks = {mark(MARK_NOISY, false, 1, 0, ""), mark(MARK_UNUSUAL, false, 1, 0, ""),
                        mark(MARK_TOO_FAST, true, 1, 0, "")};
  view.runs[1].marks[1].cleared = true;
  const std::string page = leaderboard_page(PageFrame{}, view);
  const std::string checked =
      "<td class=\"marks\"><a class=\"badge ok\" href=\"/about#checked\">work checked</a>";
  EXPECT_NE(page.find(checked + "</td></tr>\n<tr data-run=\"2\">"), std::string::npos);
  EXPECT_NE(
      page.find(checked + " <a class=\"badge warn\" href=\"/about#mark-noisy\">noisy</a> <a "
                          "class=\"badge bad\" href=\"/about#mark-too-fast\">too fast</a></td>"),
      std::string::npos);
  EXPECT_EQ(page.find("verified"), std::string::npos);
}

TEST(LeaderboardPage, TellsAnEmptyArchiveFromAnEmptyFilter) {
  LeaderboardView view{};
  view.query = ListQuery{
      ORDER_NET, false, 0,     LEADERBOARD_PAGE_RUNS, 0, 0, {}, {}, false, false, {}, false,
      {},        {},    false, LIST_ONE_COPY};
  view.archive_url = "http://archive.test";
  EXPECT_NE(
      leaderboard_page(PageFrame{}, view).find("vant-submit --to http://archive.test VANT.results"),
      std::string::npos);
  view.query.copies = 4;
  EXPECT_NE(leaderboard_page(PageFrame{}, view).find("No runs match these filters."),
            std::string::npos);
}

// The kind of run the list holds said, and a link to each other kind, keeping the filters but
// not the page: the leaderboard's one kind (one copy) is not written in an address.
TEST(LeaderboardPage, SaysWhichKindItRanksAndLinksTheOthers) {
  LeaderboardView view{};
  view.total = 1;
  view.query = ListQuery{ORDER_NET, false, 50, 50,    2,  0,  {},    {},
                         false,     false, {}, false, {}, {}, false, LIST_CLUSTER};
  view.runs = {summary(7, "Box", "EPYC")};
  const std::string page = leaderboard_page(PageFrame{}, view);
  EXPECT_NE(page.find("<p class=\"kinds\">Showing the cluster runs, ranked apart: copies and "
                      "clusters multiply the figures. Show the <a href=\"/?copies=2\">runs of "
                      "one copy</a>, <a href=\"/?copies=2&amp;kind=copies\">runs of several "
                      "copies</a>, <a href=\"/?copies=2&amp;kind=all\">runs of every "
                      "kind</a>.</p>\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<input type=\"hidden\" name=\"kind\" value=\"cluster\">"),
            std::string::npos);
  EXPECT_NE(page.find("<caption>The runs on a cluster that match the filters"), std::string::npos);
}

// The head of a filtered list: the ranks said to be places within the filter, each order a
// link under the site's base (the shown one reversing, the others from the top), the shown
// order's direction marked.
TEST(LeaderboardPage, LinksEveryOrderAndMarksTheOneShown) {
  LeaderboardView view{};
  view.total = 1000;
  view.query = ListQuery{ORDER_PEAK, false, 250, 50,    2,  0,  {},    {},
                         false,      false, {},  false, {}, {}, false, LIST_ONE_COPY};
  view.runs = {summary(7, "Box", "EPYC")};
  const std::string page = leaderboard_page(PageFrame{"/a"}, view);
  EXPECT_NE(
      page.find(
          "<caption>The runs of one copy that match the filters, ranked by peak ZELTS, highest "
          "first; # is "
          "the place among them.</caption>\n<thead><tr><th scope=\"col\"><span "
          "class=\"sr\">Compare</span></th><th scope=\"col\" class=\"num\"># in filter</th><th "
          "scope=\"col\" class=\"num\"><a class=\"sort\" href=\"/a/?copies=2\">Net "
          "ZELTS</a></th><th "
          "scope=\"col\" class=\"num\" aria-sort=\"descending\"><a class=\"sort\" "
          "href=\"/a/?order=peak&amp;direction=asc&amp;copies=2\">Peak ZELTS "
          "\xE2\x86\x93</a></th><th "
          "scope=\"col\">Model</th><th scope=\"col\">Processor</th><th scope=\"col\">Operating "
          "system</th><th scope=\"col\"><a class=\"sort\" "
          "href=\"/a/?order=kernels&amp;copies=2\">Ran "
          "at once</a></th><th scope=\"col\">Taken</th><th scope=\"col\"><a class=\"sort\" "
          "href=\"/a/?order=date&amp;copies=2\">Received (UTC)</a></th>"),
      std::string::npos)
      << page;
  EXPECT_NE(page.find("<td class=\"num rank\">251</td>"), std::string::npos);
  // Pages 1, 4 to 8 around the sixth, and the last; the CSV of the same runs.
  EXPECT_NE(
      page.find("<span class=\"pages\">Page <a href=\"/a/?order=peak&amp;copies=2\">1</a> "
                "\xE2\x80\xA6 <a href=\"/a/?order=peak&amp;copies=2&amp;offset=150\">4</a> <a "
                "href=\"/a/?order=peak&amp;copies=2&amp;offset=200\">5</a> <span "
                "aria-current=\"page\">6</span> <a "
                "href=\"/a/?order=peak&amp;copies=2&amp;offset=300\">7</a> <a "
                "href=\"/a/?order=peak&amp;copies=2&amp;offset=350\">8</a> \xE2\x80\xA6 <a "
                "href=\"/a/?order=peak&amp;copies=2&amp;offset=950\">20</a></span> <a "
                "class=\"csv\" href=\"/a/runs.csv?order=peak&amp;copies=2&amp;offset=250\">"),
      std::string::npos)
      << page;
  // Ascending, unfiltered: the arrow turns and the link goes back to highest first.
  view.query = ListQuery{ORDER_NET, true,  0,  50,    0,  0,  {},    {},
                         false,     false, {}, false, {}, {}, false, LIST_ONE_COPY};
  const std::string rising = leaderboard_page(PageFrame{}, view);
  EXPECT_NE(rising.find("<th scope=\"col\" class=\"num\">#</th><th scope=\"col\" class=\"num\" "
                        "aria-sort=\"ascending\"><a class=\"sort\" href=\"/\">Net ZELTS "
                        "\xE2\x86\x91</a></th>"),
            std::string::npos)
      << rising;
}

// A refused value: the form again with the reason beside its field and what it takes, the
// visitor's other entries kept, and no list.
TEST(LeaderboardPage, ShowsARefusedValueBesideItsField) {
  LeaderboardView view{};
  view.query = ListQuery{ORDER_PEAK, false, 0,  50,    0,  0,  "EPYC", {},
                         false,      false, {}, false, {}, {}, false,  LIST_ONE_COPY};
  view.refused = {
      {"copies", "bad value for copies", "a whole number from 1 to 1073741824", "<abc>", false},
      {"model", "model given more than once", "text of at most 200 bytes", "x", true}};
  const std::string page = leaderboard_page(PageFrame{}, view);
  EXPECT_NE(page.find("<p class=\"reason\">bad value for copies; model given more than once</p>"),
            std::string::npos);
  EXPECT_NE(
      page.find("<label>Copies <input type=\"number\" name=\"copies\" value=\"\" min=\"1\" "
                "placeholder=\"any\" aria-invalid=\"true\" aria-describedby=\"copies-error\"> "
                "<span class=\"field-error\" id=\"copies-error\">\xE2\x80\x9C&lt;abc&gt;"
                "\xE2\x80\x9D is not allowed: a whole number from 1 to 1073741824</span></label>"),
      std::string::npos)
      << page;
  EXPECT_NE(page.find("aria-describedby=\"model-error\"> <span class=\"field-error\" "
                      "id=\"model-error\">given more than once: text of at most 200 bytes</span>"),
            std::string::npos);
  EXPECT_NE(page.find("name=\"processor\" value=\"EPYC\""), std::string::npos);
  EXPECT_NE(page.find("<option value=\"peak\" selected>"), std::string::npos);
  EXPECT_EQ(page.find("<table"), std::string::npos);
}

// Even a file whose person's answers were left in shows none of them: the page takes the
// machine's and the program's lines by name, and the country alone from the address.
TEST(RunPage, ShowsThePublicFieldsAndNeverThePersonsAnswers) {
  RunView view = fixture_view(5, "submitted.results");
  view.country = "Nowhere";
  const std::string page = run_page(PageFrame{}, view);
  for (const char* hidden : {"Ann", "1 Main St", "Springfield", "ann@example.org"}) {
    EXPECT_EQ(page.find(hidden), std::string::npos) << hidden;
  }
  EXPECT_NE(page.find("<h1>Box 5 &amp; 6</h1>"), std::string::npos);
  EXPECT_NE(page.find("<dt>Country</dt><dd>Nowhere</dd>"), std::string::npos);
  EXPECT_NE(page.find("<dt>Clock rate</dt><dd>3000</dd>"), std::string::npos);
  EXPECT_NE(page.find("<dt>Operating system</dt><dd><span class=\"muted\">not given</span></dd>"),
            std::string::npos);
  EXPECT_NE(page.find("href=\"/api/runs/5/points.csv\""), std::string::npos);
  EXPECT_NE(page.find("href=\"/machine?model=Box%205%20%26%206&amp;processor=x86\""),
            std::string::npos);
}

// One row per point with the file's own figures, and the chart inline with one line per file
// and no style of its own (the policy forbids inline style).
TEST(RunPage, ListsEveryPointAndDrawsTheChartInline) {
  const RunView view = fixture_view(1, "machine.results");
  const std::string page = run_page(PageFrame{}, view);
  EXPECT_NE(page.find("<tr><td class=\"num\" data-bytes=\"51390612\">49.0 MiB</td><td "
                      "class=\"num\">611,793</td><td class=\"num\">0.0130312500</td><td "
                      "class=\"num\">46,735,039</td><td class=\"num\">609,016</td></tr>"),
            std::string::npos);
  EXPECT_EQ(occurrences(page, "<td class=\"num\" data-bytes="), 91);
  EXPECT_EQ(occurrences(page, "<svg "), 1);
  EXPECT_EQ(occurrences(page, "<polyline "), 1);
  EXPECT_EQ(page.find("<?xml"), std::string::npos);
  EXPECT_EQ(page.find("<style"), std::string::npos);
  EXPECT_EQ(page.find("style="), std::string::npos);
  EXPECT_NE(page.find("run 1: Cloud VM, 2 vCPU: net 1.41 billion ZELTS"), std::string::npos);
}

// The run's place in its group and among all, as one line, for the cases that read differently.
TEST(RunPage, SaysWhereTheRunStandsOrWhyItIsNotRanked) {
  RunMark cleared = mark(MARK_TOO_FAST, true, 0.4, 0.9, "in-cache rate too high");
  cleared.cleared = true;
  const std::vector<RunMark> out_of_ranking = {mark(MARK_TOO_FAST, true, 0.4, 0.9, ""),
                                               mark(MARK_NOISY, false, 2, 1, ""),
                                               mark(MARK_CONTRADICTED, true, 4, 1, "")};
  const struct {
    RunStanding standing;
    const char* line;
  } cases[] = {
      {{3412, 125000, "amd epyc 7b13", "AMD EPYC 7B13", 12, 40, 78.4, {}, {}, false, 3000, 110000},
       "<strong>12th of 40</strong> AMD EPYC 7B13 runs (78th <a "
       "href=\"/about#ranks\">percentile</a>) \xC2\xB7 3,000th of 110,000 public runs, by net "
       "ZELTS."},
      {{1, 2, "x", "<b>Box</b>", 1, 1, 100, {}, {}, false, 1, 1},
       "<strong>The only</strong> &lt;b&gt;Box&lt;/b&gt; run here \xC2\xB7 1st of 1 public runs, "
       "by net ZELTS."},
      {{2, 3, "", "", 2, 3, 66.7, {}, {}, false, 2, 3},
       "<strong>2nd of 3</strong> runs with no processor given (67th <a "
       "href=\"/about#ranks\">percentile</a>) \xC2\xB7 2nd of 3 public runs, by net ZELTS."},
      {{2, 9, "x @copies", "X", 2, 3, 66.7, {}, {}, false, 2, 4},
       "<strong>2nd of 3</strong> X runs of several copies (67th <a "
       "href=\"/about#ranks\">percentile</a>) \xC2\xB7 2nd of 4 public runs of several copies, "
       "by net ZELTS."},
      {{0, 3, "x", "X", 0, 2, 0, {}, out_of_ranking},
       "<strong>Not ranked:</strong> faster than the kernel can go, copies or ranks contradicted "
       "(see its marks below), so it is left out of the ranking and of its group."},
      {{5, 9, "", "", 0, 0, 0, {}, {}, false, 4, 7}, "4th of 7 public runs, by net ZELTS."},
      {{0, 0, "x", "X", 0, 0, 0, {}, {cleared}}, "<strong>Not ranked</strong> yet."},
  };
  for (const auto& c : cases) {
    RunView view = fixture_view(5, "machine.results");
    view.standing = c.standing;
    EXPECT_EQ(fragment(run_page(PageFrame{}, view), "<p class=\"standing\">", "</p>"),
              std::string("<p class=\"standing\">") + c.line + "</p>");
  }
}

// Every mark with the figure and bound behind it, as text; a cleared one says by whom and when.
TEST(RunPage, ListsEachMarkWithItsFigureAndWhoClearedIt) {
  RunView view = fixture_view(5, "machine.results");
  const std::string none = run_page(PageFrame{}, view);
  EXPECT_NE(none.find("<h3>Marks</h3>\n<p>None: nothing in its figures stood out. <a "
                      "href=\"/about#marks\">What the marks are</a></p>"),
            std::string::npos);
  view.standing.marks = {
      mark(MARK_TOO_FAST, true, 1.5, 3.2, "needs 1.5 cycles <per> subinterval at 3000 MHz"),
      mark(MARK_NOISY, false, 0.31, 0.12, "rates jump by 31%"),
      mark(MARK_UNUSUAL, false, 2.04e9, 1.6e9, "net figure far above the group's median"),
      mark(MARK_CONTRADICTED, true, 64, 1, "claims 64 copies; its header says 1")};
  view.standing.marks[1].cleared = true;
  view.standing.marks[1].cleared_by = "ops <on call>";
  view.standing.marks[1].cleared_at = 1797206400 + 13 * 3600 + 5 * 60;
  view.standing.marks[1].cleared_note = "reran it on a quiet <machine>: same jumps";
  EXPECT_EQ(
      fragment(run_page(PageFrame{}, view), "<ul class=\"marks\">", "</ul>"),
      "<ul class=\"marks\">\n"
      "<li><a class=\"badge bad\" href=\"/about#mark-too-fast\">faster than the kernel can "
      "go</a> needs 1.5 cycles &lt;per&gt; subinterval at 3000 MHz <span class=\"figure\">(figure "
      "1.50, bound 3.20)</span> <em>Implausible: left out of the default ranking.</em></li>\n"
      "<li class=\"cleared\"><a class=\"badge cleared\" href=\"/about#mark-noisy\">noisy</a> "
      "rates jump by 31% <span class=\"figure\">(figure 0.310, bound 0.120)</span> <em>Cleared "
      "by ops &lt;on call&gt; on 2026-12-14 13:05 UTC: &ldquo;reran it on a quiet "
      "&lt;machine&gt;: same jumps&rdquo;</em></li>\n"
      "<li><a class=\"badge warn\" href=\"/about#mark-unusual\">unusual for its processor</a> "
      "net figure far above the group&#39;s median <span class=\"figure\">(figure 2.04 "
      "billion, bound 1.60 billion)</span></li>\n"
      "<li><a class=\"badge bad\" href=\"/about#mark-contradicted\">copies or ranks "
      "contradicted</a> claims 64 copies; its header says 1 <span class=\"figure\">(figure "
      "64.0, bound 1.00)</span> <em>Implausible: left out of the default ranking.</em></li>\n"
      "</ul>");
  view.standing.marks[1].cleared_note.clear();  // cleared with no words: none put in its mouth
  EXPECT_NE(run_page(PageFrame{}, view)
                .find("<em>Cleared by ops &lt;on call&gt; on 2026-12-14 13:05 UTC, who left no "
                      "note.</em>"),
            std::string::npos);
}

// The group's chart: drawn for two runs or more, captioned and titled with the group, the run
// marked; none for a run alone in its group.
TEST(RunPage, ChartsTheGroupsNetFiguresWithTheRunMarked) {
  RunView view = fixture_view(5, "machine.results");
  view.standing = {7, 90, "amd epyc", "AMD EPYC & co", 3, 4, 75, {1.2e9, 1.3e9, 1.5e9}, {}};
  const std::string figure =
      fragment(run_page(PageFrame{}, view), "<figure class=\"chart group-chart\">", "</figure>");
  EXPECT_NE(figure.find("<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\""),
            std::string::npos);
  EXPECT_NE(figure.find("<title>Net ZELTS of 3 of the 4 AMD EPYC &amp; co runs, this run "
                        "marked</title>\n<desc>3 runs' net ZELTS from 1.20 billion to 1.50 "
                        "billion, median 1.30 billion; this run 1.41 billion.</desc>"),
            std::string::npos)
      << figure;
  EXPECT_NE(figure.find(">this run</text>"), std::string::npos);
  EXPECT_NE(figure.find("<figcaption>Net ZELTS of 3 of the 4 AMD EPYC &amp; co runs, this run "
                        "marked</figcaption>"),
            std::string::npos);
  view.standing.group_nets = {1.4e9};
  EXPECT_EQ(run_page(PageFrame{}, view).find("group-chart"), std::string::npos);
}

// Every link to the explanation lands on a section of it, and every page links to it.
TEST(AboutPage, HoldsEverySectionThePagesLinkTo) {
  const std::string about = about_page(PageFrame{});
  RunView view = fixture_view(5, "machine.results");
  view.standing.marks = {mark(MARK_UNUSUAL, false, 2, 1, ""), mark(MARK_NOISY, false, 2, 1, ""),
                         mark(MARK_TOO_FAST, true, 2, 1, ""),
                         mark(MARK_CONTRADICTED, true, 2, 1, "")};
  view.standing.rank_all = 1;
  view.standing.of_group = 2;
  LeaderboardView board{};
  board.total = 1;
  board.query = ListQuery{
      ORDER_NET, false, 0,     LEADERBOARD_PAGE_RUNS, 0, 0, {}, {}, false, false, {}, false,
      {},        {},    false, LIST_ONE_COPY};
  board.runs = {view.summary};
  board.runs[0].marks = view.standing.marks;
  int links = 0;
  for (const std::string& page :
       {run_page(PageFrame{}, view), leaderboard_page(PageFrame{}, board), about}) {
    const std::string opening = "href=\"/about#";
    for (size_t at = page.find(opening); at != std::string::npos; at = page.find(opening, at + 1)) {
      const size_t start = at + opening.size();
      const std::string id = page.substr(start, page.find('"', start) - start);
      EXPECT_NE(about.find("id=\"" + id + "\""), std::string::npos) << id;
      ++links;
    }
    EXPECT_NE(page.find("<a href=\"/about\">About</a>"), std::string::npos);
  }
  EXPECT_GE(links, 12);  // the footer's on each, the marks' and the percentile's
  EXPECT_EQ(about.find("verified"), std::string::npos);
}

// What the machine did during the sweep, where the file records it, after the machine's facts;
// nothing where it does not.
TEST(RunPage, ShowsTheConditionsDuringTheRunWhereTheFileRecordsThem) {
  RunView view = fixture_view(4, "copies.results");
  EXPECT_EQ(run_page(PageFrame{}, view).find("During the run"), std::string::npos);
  view.data.conditions = ConditionsHeader{true, {true, 0.5, true, 3.25, 4, false, 0}};
  const std::string page = run_page(PageFrame{}, view);
  const std::string block =
      "<h3>During the run</h3>\n<dl class=\"facts\">\n"
      "<dt>Stolen time</dt><dd>0.50% of processor time</dd>\n"
      "<dt>Busy processors</dt><dd>3.25 of 4, the run's own copies included</dd>\n"
      "<dt>Thermal throttling</dt><dd><span class=\"muted\">not known</span></dd>\n"
      "</dl>\n<p class=\"muted\">As the file states them: read by the benchmark on the machine "
      "that ran it (a cluster's first host) at the start and the end of its sweep.</p>\n";
  const size_t at = page.find(block);
  ASSERT_NE(at, std::string::npos) << page;
  EXPECT_LT(page.find("<h3>Copies</h3>"), at);
  EXPECT_LT(at, page.find("<h2>Points</h2>"));
}

TEST(ComparePage, OverlaysTheRunsAndScalesTheCopiesAgainstTheOneCopyRun) {
  const std::vector<RunView> runs = {fixture_view(4, "copies.results"),
                                     fixture_view(9, "machine.results"),
                                     fixture_view(2, "bare.results")};
  const std::string page = compare_page(PageFrame{}, runs, SCALE_AUTO);
  EXPECT_EQ(occurrences(page, "<polyline "), 3);
  EXPECT_NE(page.find(">run 9: Cloud VM, 2 vCPU: net 1.41 billion ZELTS</text>"),
            std::string::npos);
  // The net figure as the other figures are written.
  EXPECT_NE(page.find("<td class=\"num\">133,957,044</td><td class=\"num\">123.5 KiB</td><td "
                      "class=\"num\">46,735,039</td><td class=\"num\">49.0 MiB</td><td "
                      "class=\"num\">1,405,413,227</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<td class=\"num\">130*</td>"), std::string::npos);
  // copies.results names no machine: no ratio against another machine's run.
  EXPECT_NE(page.find("<tr><td><a href=\"/runs/4\">run 4</a></td><td>2 copies</td><td "
                      "colspan=\"3\" class=\"muted\">no one-copy run of this machine here</td>"
                      "</tr>"),
            std::string::npos);
  EXPECT_EQ(page.find(" \xC3\x97</td>"), std::string::npos);
}

// Against a one-copy run of the same model and processor, the ratio in three figures however
// small, never "0.00".
TEST(ComparePage, SetsCopiesAgainstAOneCopyRunOfTheSameMachineOnly) {
  std::vector<RunView> runs = {fixture_view(4, "copies.results"),
                               fixture_view(9, "machine.results")};
  Trailer& trailer = runs[0].data.trailer;
  trailer = runs[1].data.trailer;
  const std::string page = compare_page(PageFrame{}, runs, SCALE_AUTO);
  EXPECT_NE(page.find("<tr><td><a href=\"/runs/4\">run 4</a></td><td>2 copies</td><td><a "
                      "href=\"/runs/9\">run 9</a></td><td class=\"num\">0.00191 \xC3\x97</td><td "
                      "class=\"num\">2</td></tr>"),
            std::string::npos);
  trailer.values[trailer_index("processor")] = "AMD EPYC 2";
  EXPECT_NE(
      compare_page(PageFrame{}, runs, SCALE_AUTO).find("no one-copy run of this machine here"),
      std::string::npos);
}

// Peaks 1,700 times apart: the logarithmic axis by default, and why; links to the others that
// keep the runs; the scale asked for drawn, unexplained.
TEST(ComparePage, ChoosesTheValueAxisAndLinksToEachOther) {
  const std::vector<RunView> runs = {fixture_view(4, "copies.results"),
                                     fixture_view(9, "machine.results")};
  const std::string page = compare_page(PageFrame{}, runs, SCALE_AUTO);
  EXPECT_NE(page.find("<nav class=\"scales\" aria-label=\"Value axis\">Value axis: <a "
                      "href=\"/compare?run=4&amp;run=9&amp;scale=linear\">linear</a> <strong "
                      "aria-current=\"page\">logarithmic</strong> <a "
                      "href=\"/compare?run=4&amp;run=9&amp;scale=normalised\">normalised to each "
                      "run's peak</a></nav>\n<p class=\"note\">Logarithmic: the highest peak "
                      "here is more than ten times the lowest, which would lie flat on zero of a "
                      "linear axis.</p>\n<figure class=\"chart\">"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find(">ZELTS (logarithmic scale)</text>"), std::string::npos);

  const std::string normalised = compare_page(PageFrame{}, runs, SCALE_NORMALISED);
  EXPECT_NE(normalised.find("<a href=\"/compare?run=4&amp;run=9&amp;scale=log\">logarithmic</a> "
                            "<strong aria-current=\"page\">normalised to each run's "
                            "peak</strong></nav>\n<figure class=\"chart\">"),
            std::string::npos)
      << normalised;
  EXPECT_NE(normalised.find(", peak 134 million</text>"), std::string::npos);

  const std::vector<RunView> alike = {fixture_view(4, "machine.results"),
                                      fixture_view(9, "submitted.results")};
  EXPECT_NE(compare_page(PageFrame{}, alike, SCALE_AUTO)
                .find("<p class=\"note\">Linear: the peaks here lie within a factor of ten.</p>"),
            std::string::npos);
}

TEST(MachinePage, ListsTheMachinesRunsWithTheCompareForm) {
  MachineView view{
      "Box \"7\"", "<b>", {summary(3, "Box \"7\"", "<b>"), summary(8, "Box \"7\"", "<b>")}, true};
  const std::string page = machine_page(PageFrame{}, view);
  EXPECT_NE(page.find("<h1>Box &quot;7&quot;</h1>"), std::string::npos);
  EXPECT_NE(page.find("whose processor is <q>&lt;b&gt;</q>: their net figures over time, then the "
                      "runs oldest first (the latest 2 only)."),
            std::string::npos);
  EXPECT_NE(page.find("<form class=\"compare\" action=\"/compare\" method=\"get\">"),
            std::string::npos);
  EXPECT_EQ(occurrences(page, "name=\"run\" value="), 2);
}

// The benchmark writes the trailer's fixed lines itself: the page shows them apart, under the
// file's own labels, and never among the answers about the machine.
TEST(RunPage, SetsTheFilesFixedLinesApartFromTheMachine) {
  const std::string page = run_page(PageFrame{}, fixture_view(5, "submitted.results"));
  const size_t machine = page.find("<h2>Machine</h2>");
  const size_t fixed = page.find("<h3>The file's fixed lines</h3>");
  ASSERT_NE(machine, std::string::npos);
  ASSERT_NE(fixed, std::string::npos);
  const std::string answers = page.substr(machine, fixed - machine);
  for (const char* line : {"Vendor", "Apple", "Compiler", "Metrowerks", "Language", "version"}) {
    EXPECT_EQ(answers.find(line), std::string::npos) << line;
  }
  EXPECT_NE(answers.find("<dt>Model</dt><dd>Box 5 &amp; 6</dd>"), std::string::npos);
  EXPECT_NE(page.find("<dl class=\"facts fixed\">\n"
                      "<dt>Vendor</dt><dd>Apple</dd>\n"
                      "<dt>Vant version</dt><dd>1.0</dd>\n"
                      "<dt>Language Used</dt><dd>C</dd>\n"
                      "<dt>Compiler</dt><dd>Metrowerks Code Warrior 9.0</dd>\n"
                      "<dt>Vant Data Type for Computation</dt><dd>double</dd>\n"
                      "<dt>Vant Data Type for Indexing</dt><dd>int</dd>\n</dl>\n",
                      fixed),
            std::string::npos);
  // The time it arrived, to the minute and said to be UTC.
  EXPECT_NE(page.find(" \xC2\xB7 <span class=\"when\">received 2026-12-14 00:00 UTC</span></p>"),
            std::string::npos);
  // A file without answers was sent all the same: what is missing is the questionnaire.
  const std::string bare = run_page(PageFrame{}, fixture_view(6, "bare.results"));
  EXPECT_NE(bare.find("<h2>Machine</h2>\n<p class=\"muted\">The questionnaire was declined when "
                      "this run ended: its file has no answers about the machine.</p>"),
            std::string::npos);
}

// Runs sent without the answers about their machine are not one machine.
TEST(MachinePage, NamesRunsWithoutADescriptionForWhatTheyAre) {
  const struct {
    const char* model;
    const char* processor;
    const char* heading;
    const char* lead;
  } cases[] = {
      {"", "", "<h1>Runs without a machine&#39;s description</h1>",
       "nothing names its model or processor, so these may come from any number of machines."},
      {"", "EPYC", "<h1>EPYC, no model given</h1>",
       "Every run whose model is not given and whose processor is <q>EPYC</q>:"},
      {"Box", "", "<h1>Box</h1>",
       "Every run whose model is <q>Box</q> and whose processor is "
       "not given:"},
  };
  for (const auto& c : cases) {
    const MachineView view{c.model, c.processor, {summary(3, c.model, c.processor)}, false};
    const std::string page = machine_page(PageFrame{}, view);
    EXPECT_NE(page.find(c.heading), std::string::npos) << c.heading;
    EXPECT_NE(page.find(c.lead), std::string::npos) << c.lead;
    EXPECT_EQ(page.find("<q></q>"), std::string::npos) << c.heading;
  }
}

// The chart of a machine's runs: one point per run linked to its page, at its time and figure,
// one series per number of kernels, joined in time order whatever order the runs came in.
TEST(MachinePage, ChartsEachRunsNetFigureByTheTimeItArrived) {
  std::vector<RunSummary> runs = {summary(3, "Box", "x86"), summary(8, "Box", "x86"),
                                  summary(5, "Box", "x86"), summary(9, "Box", "x86")};
  runs[0].received += 2 * 86400;  // run 3 came last of the one-copy runs
  runs[1].net_zelts = 2e9;
  runs[1].received += 86400;
  runs[3].copies = 2;
  std::string chart;
  history_chart(&chart, PageFrame{"/a"}, runs);
  EXPECT_EQ(occurrences(chart, "<svg "), 1);
  EXPECT_EQ(occurrences(chart, "<g class=\"series\""), 2);
  EXPECT_EQ(occurrences(chart, "<circle "), 4 + 2);  // a point per run, a mark per legend row
  EXPECT_NE(chart.find("<a href=\"/a/runs/8\"><title>run 8, received 2026-12-15 00:00 UTC: net "
                       "2,000,000,000 ZELTS</title><circle "),
            std::string::npos);
  EXPECT_NE(chart.find(">1 copy at once (3 runs)</text>"), std::string::npos);
  EXPECT_NE(chart.find(">2 copies at once (1 run)</text>"), std::string::npos);
  EXPECT_NE(chart.find(">million net ZELTS</text>"), std::string::npos);
  EXPECT_NE(chart.find(">12-15 00:00</text>"), std::string::npos);  // two days: by the hour
  // The one-copy line: runs 5, 8, 3 by time, so x grows along it and run 8 stands highest.
  const std::smatch line = [&chart] {
    std::smatch found;
    std::regex_search(chart, found, std::regex("<polyline fill=\"none\" points=\"([^\"]*)\""));
    return found;
  }();
  ASSERT_FALSE(line.empty());
  const std::string points = line[1];
  double x[3], y[3];
  ASSERT_EQ(std::sscanf(points.c_str(), "%lf,%lf %lf,%lf %lf,%lf", &x[0], &y[0], &x[1], &y[1],
                        &x[2], &y[2]),
            6)
      << points;
  EXPECT_LT(x[0], x[1]);
  EXPECT_LT(x[1], x[2]);
  EXPECT_LT(y[1], y[0]);  // SVG's y grows downwards
  EXPECT_EQ(y[0], y[2]);
}

// The time axis steps by minutes, hours, days or whole months as the span of the runs needs,
// its labels the hour only where the steps are shorter than a day.
TEST(MachinePage, StepsTheTimeAxisAsTheSpanNeeds) {
  const struct {
    int64_t span;  // seconds from the first run to the last
    const char* label;
    const char* not_shown;
  } cases[] = {
      {0, ">12-14 00:10</text>", ">2026-12-14</text>"},  // a run alone: an hour about it
      {2 * 86400, ">12-15 12:00</text>", ">2026-12-15</text>"},
      {20 * 86400, ">2026-12-24</text>", " 00:00</text>"},        // weekly, in step with 1970-01-01
      {300 * 86400, ">2027-03-01</text>", ">2027-02-01</text>"},  // every second month
  };
  for (const auto& c : cases) {
    std::vector<RunSummary> runs = {summary(1, "Box", "x86"), summary(2, "Box", "x86")};
    runs[1].received += c.span;
    std::string chart;
    history_chart(&chart, PageFrame{}, runs);
    EXPECT_NE(chart.find(c.label), std::string::npos) << c.span;
    EXPECT_EQ(chart.find(c.not_shown), std::string::npos) << c.span;
  }
}

// Behind a proxy that publishes the archive under a path, every address a page writes carries
// that path: links, stylesheet, script, icon, forms' actions, the chart's points.
TEST(PageFrame, PutsEveryAddressOfEveryPageUnderThePublicPath) {
  const struct {
    const char* url;
    const char* base;
  } urls[] = {{"http://127.0.0.1:8080", ""},
              {"https://host.example", ""},
              {"https://host.example/archive", "/archive"},
              {"https://host.example:8443/lab/vant/", "/lab/vant"},
              {"https://host.example/archive?x=1#top", "/archive"}};
  for (const auto& u : urls) EXPECT_EQ(page_frame(u.url).base, u.base) << u.url;

  const PageFrame frame = page_frame("https://host.example/archive");
  LeaderboardView board{};
  board.total = 120;
  board.query = ListQuery{ORDER_PEAK, false, 50, 50,    2,  0,  "EPYC", "",
                          false,      false, {}, false, {}, {}, false,  LIST_ONE_COPY};
  board.runs = {summary(7, "Box", "EPYC"), summary(3, "", "EPYC")};
  const std::vector<RunView> runs = {fixture_view(4, "copies.results"),
                                     fixture_view(9, "machine.results")};
  const MachineView machine{"Box", "EPYC", {summary(3, "Box", "EPYC")}, false};
  const std::string pages[] = {leaderboard_page(frame, board), run_page(frame, runs[1]),
                               compare_page(frame, runs, SCALE_AUTO), machine_page(frame, machine),
                               error_page(frame, 404, "no such run")};
  const std::regex address("(href|src|action)=\"([^\"]*)\"");
  for (const std::string& page : pages) {
    int addresses = 0;
    for (std::sregex_iterator it(page.begin(), page.end(), address), end; it != end; ++it) {
      EXPECT_EQ((*it)[2].str().rfind("/archive/", 0), 0u) << (*it)[0];
      ++addresses;
    }
    EXPECT_GE(addresses, 6) << page.substr(0, 200);  // the head's three and the bar's three
  }
  EXPECT_NE(pages[0].find("rel=\"next\" href=\"/archive/?order=peak&amp;copies=2&amp;"
                          "processor=EPYC&amp;offset=52\""),
            std::string::npos);
  EXPECT_NE(pages[1].find("href=\"/archive/machine?model=Cloud%20VM%2C%202%20vCPU&amp;"
                          "processor=x86\""),
            std::string::npos);
}

TEST(StaticFiles, ServesTheArchivesOwnFilesWithTheirTypes) {
  const struct {
    const char* path;
    const char* type;
  } files[] = {{"/static/archive.css", "text/css; charset=utf-8"},
               {"/static/archive.js", "text/javascript; charset=utf-8"},
               {"/static/favicon.svg", "image/svg+xml; charset=utf-8"},
               {"/favicon.ico", "image/svg+xml; charset=utf-8"}};
  for (const auto& f : files) {
    const StaticFile* file = static_file(f.path);
    ASSERT_NE(file, nullptr) << f.path;
    EXPECT_EQ(std::string(file->content_type), f.type);
    EXPECT_GT(file->body.size(), 100u);
  }
  EXPECT_EQ(static_file("/static/other.css"), nullptr);
  EXPECT_EQ(static_file("/static/archive.css/"), nullptr);
}

// The points' memory is the file's 84 bytes a subinterval, which the page says beside the 96 the
// arrays take, and the about page explains; no size shows four digits before its point.
TEST(RunPage, ThePointsSayWhichMemoryFigureTheyShow) {
  RunView view = fixture_view(5, "machine.results");
  view.data.points.front().memory = 84 * 12222;
  const std::string points =
      fragment(run_page(PageFrame{}, view), "<section><h2>Points</h2>", "</thead>");
  EXPECT_NE(points.find("<p class=\"muted\">Memory is the file's own figure, 84 bytes a "
                        "subinterval as the results format fixes it; vant's arrays take 96, a "
                        "seventh more (<a href=\"/about#memory\">why both</a>).</p>"),
            std::string::npos)
      << points;
  EXPECT_NE(run_page(PageFrame{}, view).find("data-bytes=\"1026648\">0.98 MiB</td>"),
            std::string::npos);
  EXPECT_NE(about_page(PageFrame{})
                .find("<section id=\"memory\"><h2>Memory: 84 or 96 bytes a "
                      "subinterval</h2>"),
            std::string::npos);
}
