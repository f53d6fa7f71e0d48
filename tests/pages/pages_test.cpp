// The pages as HTML from records: text shown as text, the person's answers never shown, the
// leaderboard's links keeping its query, the comparison's tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compare_page.h"
#include "error_page.h"
#include "html_out.h"
#include "leaderboard_page.h"
#include "machine_page.h"
#include "run_page.h"
#include "static_files.h"
#include "support.h"

namespace {
// A run as the store lists it, with the texts given.
RunSummary summary(int64_t id, const std::string& model, const std::string& processor) {
  return RunSummary{id, 1797206400, false,     1405413227.144274, true,  1,       1,         1, 0,
                    91, 611793,     133957044, "2026-12-13",      model, "Linux", processor, {}};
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
  };
  for (const auto& c : cases) {
    std::string out;
    html_text(&out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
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
      error_page(400, "bad value for <copies>"),
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>400 Bad request \xC2\xB7 VANT results archive</title>\n"
      "<link rel=\"stylesheet\" href=\"/static/archive.css\">\n"
      "<link rel=\"icon\" href=\"/static/favicon.svg\" type=\"image/svg+xml\">\n"
      "<script src=\"/static/archive.js\" defer></script>\n</head>\n<body>\n"
      "<header class=\"bar\"><div class=\"wrap\"><a class=\"brand\" href=\"/\"><span "
      "class=\"mark\">V</span> VANT results archive</a><nav><a href=\"/\">Leaderboard</a><a "
      "href=\"/api/runs\">JSON</a></nav></div></header>\n<main class=\"wrap\">\n"
      "<h1>400 Bad request</h1>\n<p class=\"reason\">bad value for &lt;copies&gt;</p>\n"
      "<p><a href=\"/\">Back to the leaderboard</a></p>\n</main>\n<footer class=\"wrap\">Every "
      "run here was verified on arrival: its qualities recomputed with the benchmark's own "
      "kernel. Texts are shown as their senders wrote them.</footer>\n</body>\n</html>\n");
}

TEST(LeaderboardPage, RanksFromItsOffsetAndKeepsTheQueryInItsLinks) {
  LeaderboardView view{};
  view.total = 120;
  view.query =
      ListQuery{ORDER_PEAK, false, 50, 50, 2, 0, "EPYC & \"Zen\"", "", false, {}, {}, false};
  view.runs = {summary(7, "<script>alert(1)</script>", "EPYC"), summary(3, "", "EPYC")};
  const std::string page = leaderboard_page(view);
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

TEST(LeaderboardPage, TellsAnEmptyArchiveFromAnEmptyFilter) {
  LeaderboardView view{};
  view.query =
      ListQuery{ORDER_NET, false, 0, LEADERBOARD_PAGE_RUNS, 0, 0, {}, {}, false, {}, {}, false};
  view.archive_url = "http://archive.test";
  EXPECT_NE(leaderboard_page(view).find("vant-submit --to http://archive.test VANT.results"),
            std::string::npos);
  view.query.copies = 4;
  EXPECT_NE(leaderboard_page(view).find("No runs match these filters."), std::string::npos);
}

// The head of a filtered list: the ranks said to be places within the filter, each order a
// link (the shown one reversing, the others from the top), the shown order's direction marked.
TEST(LeaderboardPage, LinksEveryOrderAndMarksTheOneShown) {
  LeaderboardView view{};
  view.total = 1000;
  view.query = ListQuery{ORDER_PEAK, false, 250, 50, 2, 0, {}, {}, false, {}, {}, false};
  view.runs = {summary(7, "Box", "EPYC")};
  const std::string page = leaderboard_page(view);
  EXPECT_NE(
      page.find(
          "<caption>The runs that match the filters, ranked by peak ZELTS, highest first; # is "
          "the place among them.</caption>\n<thead><tr><th scope=\"col\"><span "
          "class=\"sr\">Compare</span></th><th scope=\"col\" class=\"num\"># in filter</th><th "
          "scope=\"col\" class=\"num\"><a class=\"sort\" href=\"/?copies=2\">Net ZELTS</a></th><th "
          "scope=\"col\" class=\"num\" aria-sort=\"descending\"><a class=\"sort\" "
          "href=\"/?order=peak&amp;direction=asc&amp;copies=2\">Peak ZELTS "
          "\xE2\x86\x93</a></th><th "
          "scope=\"col\">Model</th><th scope=\"col\">Processor</th><th scope=\"col\">Operating "
          "system</th><th scope=\"col\"><a class=\"sort\" "
          "href=\"/?order=kernels&amp;copies=2\">Ran "
          "at once</a></th><th scope=\"col\">Taken</th><th scope=\"col\"><a class=\"sort\" "
          "href=\"/?order=date&amp;copies=2\">Received</a></th>"),
      std::string::npos)
      << page;
  EXPECT_NE(page.find("<td class=\"num rank\">251</td>"), std::string::npos);
  // Pages 1, 4 to 8 around the sixth, and the last; the CSV of the same runs.
  EXPECT_NE(page.find("<span class=\"pages\">Page <a href=\"/?order=peak&amp;copies=2\">1</a> "
                      "\xE2\x80\xA6 <a href=\"/?order=peak&amp;copies=2&amp;offset=150\">4</a> <a "
                      "href=\"/?order=peak&amp;copies=2&amp;offset=200\">5</a> <span "
                      "aria-current=\"page\">6</span> <a "
                      "href=\"/?order=peak&amp;copies=2&amp;offset=300\">7</a> <a "
                      "href=\"/?order=peak&amp;copies=2&amp;offset=350\">8</a> \xE2\x80\xA6 <a "
                      "href=\"/?order=peak&amp;copies=2&amp;offset=950\">20</a></span> <a "
                      "class=\"csv\" href=\"/runs.csv?order=peak&amp;copies=2&amp;offset=250\">"),
            std::string::npos)
      << page;
  // Ascending, unfiltered: the arrow turns and the link goes back to highest first.
  view.query = ListQuery{ORDER_NET, true, 0, 50, 0, 0, {}, {}, false, {}, {}, false};
  const std::string rising = leaderboard_page(view);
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
  view.query = ListQuery{ORDER_PEAK, false, 0, 50, 0, 0, "EPYC", {}, false, {}, {}, false};
  view.refused = {
      {"copies", "bad value for copies", "a whole number from 1 to 1073741824", "<abc>", false},
      {"model", "model given more than once", "text of at most 200 bytes", "x", true}};
  const std::string page = leaderboard_page(view);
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
  const std::string page = run_page(view);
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
  const std::string page = run_page(view);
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

TEST(ComparePage, OverlaysTheRunsAndScalesTheCopiesAgainstTheOneCopyRun) {
  const std::vector<RunView> runs = {fixture_view(4, "copies.results"),
                                     fixture_view(9, "machine.results"),
                                     fixture_view(2, "bare.results")};
  const std::string page = compare_page(runs);
  EXPECT_EQ(occurrences(page, "<polyline "), 3);
  EXPECT_NE(page.find(">run 9: Cloud VM, 2 vCPU: net 1.41 billion ZELTS</text>"),
            std::string::npos);
  EXPECT_NE(page.find("<td class=\"num\">1405413227.144274</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"num\">130.000000*</td>"), std::string::npos);
  // copies.results against machine.results, as vant-plot's line would say it.
  EXPECT_NE(page.find("<tr><td><a href=\"/runs/4\">run 4</a></td><td>2 copies</td><td><a "
                      "href=\"/runs/9\">run 9</a></td><td class=\"num\">0.00 \xC3\x97</td><td "
                      "class=\"num\">2</td></tr>"),
            std::string::npos);
}

TEST(MachinePage, ListsTheMachinesRunsWithTheCompareForm) {
  MachineView view{
      "Box \"7\"", "<b>", {summary(3, "Box \"7\"", "<b>"), summary(8, "Box \"7\"", "<b>")}, true};
  const std::string page = machine_page(view);
  EXPECT_NE(page.find("<h1>Box &quot;7&quot;</h1>"), std::string::npos);
  EXPECT_NE(page.find("<q>&lt;b&gt;</q>, oldest first (the latest 2 only)"), std::string::npos);
  EXPECT_NE(page.find("<form class=\"compare\" action=\"/compare\" method=\"get\">"),
            std::string::npos);
  EXPECT_EQ(occurrences(page, "name=\"run\" value="), 2);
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
