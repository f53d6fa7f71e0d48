// JSON output: any bytes become a valid JSON string; numbers read back exactly.
#include "json_out.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "utf8.h"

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
