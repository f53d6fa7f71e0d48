// JSON output: any bytes become a valid JSON string; numbers read back exactly; records keep
// their keys' order and the verification report reads back what it wrote.
#include "json_out.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "json_text.h"
#include "run_json.h"
#include "utf8.h"
#include "verify_report.h"

TEST(JsonOut, MakesEveryByteSequenceValidUtf8) {
  const struct {
    std::string bytes, text;
  } cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"latin-1 caf\xE9", "latin-1 caf\xEF\xBF\xBD"},
      {"\x80\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // stray continuations
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong '/'
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // beyond U+10FFFF
      {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) EXPECT_EQ(valid_utf8(c.bytes), c.text) << c.bytes;
}

TEST(JsonOut, EscapesStringsSoAParserReadsThemBack) {
  const struct {
    std::string bytes, json;
  } cases[] = {
      {"a \"quoted\" \\ path", R"("a \"quoted\" \\ path")"},
      {std::string("tab\tnul\0del\x7F", 12), R"("tab\u0009nul\u0000del\u007f")"},
      {"</script><img src=x onerror=alert(1)>", R"("</script><img src=x onerror=alert(1)>")"},
      {"\xFF", "\"\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) {
    std::string out;
    json_string(&out, c.bytes);
    EXPECT_EQ(out, c.json);
    EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), valid_utf8(c.bytes));
  }
}

TEST(JsonOut, WritesNumbersThatReadBackExactly) {
  for (const double value : {0.0, 1405413227.144274, 0.0000000178, 9007199254740991.0, -2.5}) {
    std::string out;
    json_number(&out, value);
    EXPECT_EQ(nlohmann::json::parse(out).get<double>(), value) << out;
  }
  std::string out;
  json_number(&out, 1.0 / 0.0);
  EXPECT_EQ(out, "null");
}

// The archive's answers keep their bytes: keys in their order, whole doubles without ".0", the
// shortest digits that read back, bad bytes replaced, and no blanks.
TEST(JsonText, WritesValuesAsTheArchiveAlwaysHas) {
  using nlohmann::ordered_json;
  const struct {
    ordered_json value;
    std::string text;
  } cases[] = {
      {{{"zelts", 158008.0}, {"id", 7}, {"ok", true}}, R"({"zelts":158008,"id":7,"ok":true})"},
      {{{"deviation", 0.4496732366114884}, {"tiny", 1.78e-08}, {"none", nullptr}},
       R"({"deviation":0.4496732366114884,"tiny":1.78e-08,"none":null})"},
      {{{"runs", ordered_json::array()}, {"grid", {{"width", 67108864.0}}}},
       R"({"runs":[],"grid":{"width":67108864}})"},
      {ordered_json::array({1, ordered_json::object(), "caf\xE9\t"}),
       "[1,{},\"caf\xEF\xBF\xBD\\u0009\"]"},
      {std::nan(""), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(json_text(c.value), c.text);
  EXPECT_EQ(error_json("no \"such\" run"), R"({"error":"no \"such\" run"})");
}

// The report goes to JSON and back field by field; a stored report with a field missing or of
// another type reads that field as 0 or false, and never throws.
TEST(VerifyReportJson, ReadsBackWhatItWroteAndToleratesOthers) {
  VerifyReport report{};
  report.passed = true;
  report.kernel_checked = true;
  report.grid = GridFigures{67108864, 134217728, 9007199254740991};
  report.kernels = 6;
  report.counts_checked = 67;
  report.largest_count = 21375;
  report.net_in_trailer = true;
  report.net_recomputed = 1227804.0475813975;
  report.net_low = 1227798.797817965;
  report.net_high = 1227809.297353813;
  report.largest_deviation = 0.4496732366114884;
  const std::string text = json_text(report);
  EXPECT_EQ(text,
            "{\"passed\":true,\"kernel_recomputed\":true,\"grid\":{\"width\":67108864,\"height\":"
            "134217728,\"max_whole\":9007199254740991},\"kernels\":6,\"counts_checked\":67,"
            "\"largest_count\":21375,\"largest_quality_deviation\":0.4496732366114884,"
            "\"net_zelts\":{\"stated_in_trailer\":true,\"recomputed\":1227804.0475813975,"
            "\"allowed_low\":1227798.797817965,\"allowed_high\":1227809.297353813}}");
  EXPECT_EQ(json_text(nlohmann::json::parse(text).get<VerifyReport>()), text);

  const VerifyReport odd =
      nlohmann::json::parse(R"({"passed":1,"kernels":"6","grid":[],"net_zelts":{"recomputed":2}})")
          .get<VerifyReport>();
  EXPECT_FALSE(odd.passed);
  EXPECT_EQ(odd.kernels, 0);
  EXPECT_EQ(odd.grid.width, 0);
  EXPECT_EQ(odd.net_recomputed, 2);
}

// A list's CSV cell: a text a spreadsheet could run, whole, after blanks or split at one of the
// separators spreadsheets use, is kept as text; other texts as they are.
TEST(RunsCsv, GuardsEveryCellASpreadsheetCouldRun) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"AMD EPYC 9R14", "AMD EPYC 9R14"},
      {"Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz", "Intel(R) Xeon(R) CPU E5-2680 v4 @ 2.40GHz"},
      {"a, b", "\"a, b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"=1+1", "\"'=1+1\""},
      {"+1", "\"'+1\""},
      {"-1", "\"'-1\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {" =1+1", "\"' =1+1\""},
      {"  \t=1+1", "\"'  \t=1+1\""},
      {"\tx", "\"'\tx\""},
      {"\rx", "\"'\rx\""},
      {"x;=1+1", "\"'x;=1+1\""},
      {"x, =1+1", "\"'x, =1+1\""},
      {"x;  @A1", "\"'x;  @A1\""},
      {"x\n-1", "\"'x\n-1\""},
      {"x;y=1", "x;y=1"},
  };
  for (const auto& c : cases) {
    std::string out;
    csv_text(&out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
}
