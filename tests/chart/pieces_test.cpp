// The chart's small pieces: sizes, times and figures in words, escaping, axis ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "chart_axes.h"
#include "support.h"
#include "text_out.h"
#include "units.h"

namespace {
// The formatter fills a caller's buffer, so the text is copied into a string before that array
// goes out of scope and the checks can compare by value.
std::string bytes_text(int64_t bytes) {
  char text[32];
  format_bytes(bytes, text, sizeof text);
  return text;
}
}  // namespace

// Whole multiples print without a decimal (3 << 30 is "3 GiB"), other sizes above 1023 with one:
// 84000 / 1024 is about 82.03, so "82.0 KiB". INT64_MAX is one byte short of 2^63, so it rounds up
// to "8.0 EiB" and keeps the decimal that marks it as inexact.
TEST(Units, BytesAreNamedInTheLargestWholeUnit) {
  EXPECT_EQ(bytes_text(168), "168 B");
  EXPECT_EQ(bytes_text(1023), "1023 B");
  EXPECT_EQ(bytes_text(1024), "1 KiB");
  EXPECT_EQ(bytes_text(84000), "82.0 KiB");
  EXPECT_EQ(bytes_text(int64_t{3} << 30), "3 GiB");
  EXPECT_EQ(bytes_text(INT64_MAX), "8.0 EiB");
  char text[32];
  // 2^63 bytes does not fit in int64_t, so this function takes the exponent instead of the size.
  format_power_of_two_bytes(63, text, sizeof text);  // the axis above the largest figure
  EXPECT_STREQ(text, "8 EiB");
}

TEST(Units, FiguresAreRoundedToThreeSignificantFiguresAndNamedInWords) {
  const std::pair<double, const char*> cases[] = {
      {1405413227.144274, "1.41 billion"},
      {46735039, "46.7 million"},
      {133957044, "134 million"},
      {1234.5, "1.23 thousand"},
      {130, "130"},
      {42, "42.0"},
      {0.5, "0.500"},
      {0.0012345, "0.00123"},
      {999.6, "1.00 thousand"},
      {999499, "999 thousand"},
      {999500, "1.00 million"},
      {-2.5e7, "-25.0 million"},
      {0, "0"},
      {-0.0, "0"},
      {3.2e12, "3.20 trillion"},
      {1.41e15, "1.41 \u00d7 10^15"},
      {2.5e301, "25.0 \u00d7 10^300"},
      {INFINITY, "inf"},
  };
  for (const auto& [value, expected] : cases) {
    char text[48];
    format_rounded(value, text, sizeof text);
    EXPECT_STREQ(text, expected) << value;
  }
}

// Words run out after 10^14 and plain decimals after 10^-3; exponents 15 and -4 pin the switch to
// power notation on either side.
TEST(Units, DecadesAreNamedAsCountsInWords) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "1"},
      {1, "10"},
      {2, "100"},
      {3, "1 thousand"},
      {5, "100 thousand"},
      {6, "1 million"},
      {9, "1 billion"},
      {14, "100 trillion"},
      {15, "10^15"},
      {-1, "0.1"},
      {-3, "0.001"},
      {-4, "10^-4"},
  };
  for (const auto& [exponent, expected] : cases) {
    char text[32];
    format_decade_count(exponent, text, sizeof text);
    EXPECT_STREQ(text, expected) << exponent;
  }
}

// Units count in 1024s however they are spelled: "48K", "48KB" and "48KiB" all give 49152.
TEST(Units, SizesReadWithBinaryUnits) {
  const std::pair<const char*, int64_t> good[] = {
      {"512", 512},       {"512B", 512},   {"48K", 48 << 10},       {"48KiB", 48 << 10},
      {"48KB", 48 << 10}, {"1M", 1 << 20}, {"2G", int64_t{2} << 30}};
  for (const auto& [text, expected] : good) {
    int64_t bytes = 0;
    EXPECT_TRUE(parse_size(text, std::strlen(text), &bytes)) << text;
    EXPECT_EQ(bytes, expected) << text;
  }
  // Units are case-sensitive and must be complete, and zero, signs, fractions and inner spaces are
  // refused. The twenty-digit number is larger than int64_t can hold.
  for (const char* text : {"", "K", "0", "48k", "48Ki", "48 K", "-1", "1.5M", "48KiBB",
                           "99999999999999999999", "4294967297G"}) {
    int64_t bytes = 0;
    EXPECT_FALSE(parse_size(text, std::strlen(text), &bytes)) << text;
  }
}

// Each byte that is not part of an allowed sequence gets its own U+FFFD, so the cut two-byte
// sequence yields two and the surrogate three. The byte 0x01 is replaced in XML but survives in
// JSON as an escape; a tab passes through XML unchanged.
TEST(TextOut, EscapesMarkupAndReplacesWhatNoXmlOrJsonMayHold) {
  struct Case {
    std::string text, xml, json;
  };
  const Case cases[] = {
      {"Ann <b> & \"Q\" 'x'", "Ann &lt;b&gt; &amp; &quot;Q&quot; &apos;x&apos;",
       "\"Ann <b> & \\\"Q\\\" 'x'\""},
      {"a\tb\\c\x01", "a\tb\\c\xEF\xBF\xBD", "\"a\\u0009b\\\\c\\u0001\""},
      {"M\xC3\xBCller \xE2\x82\xAC", "M\xC3\xBCller \xE2\x82\xAC",
       "\"M\xC3\xBCller \xE2\x82\xAC\""},
      // Latin-1, a cut sequence, a surrogate and U+FFFE are no UTF-8 that XML allows.
      {"M\xFCller \xE2\x82 \xED\xA0\x80 \xEF\xBF\xBE",
       "M\xEF\xBF\xBDller \xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD "
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
       "\"M\\ufffdller \\ufffd\\ufffd \\ufffd\\ufffd\\ufffd \\ufffd\\ufffd\\ufffd\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printed_by([&](FILE* out) { write_xml_text(out, c.text.c_str()); }), c.xml);
    EXPECT_EQ(printed_by([&](FILE* out) { write_json_string(out, c.text.c_str()); }), c.json);
  }
  // A CSV field is quoted only when its content calls for it, here a comma, a quote or a leading
  // space, and quotes inside are doubled.
  EXPECT_EQ(printed_by([](FILE* out) { write_csv_field(out, "plain text"); }), "plain text");
  EXPECT_EQ(printed_by([](FILE* out) { write_csv_field(out, "a, \"b\""); }), "\"a, \"\"b\"\"\"");
  EXPECT_EQ(printed_by([](FILE* out) { write_csv_field(out, " padded"); }), "\" padded\"");
  EXPECT_EQ(printed_by([](FILE* out) { write_number(out, 0.0001234567, ""); }), "0.0001234567");
  EXPECT_EQ(printed_by([](FILE* out) { write_number(out, 1e20, ""); }), "100000000000000000000");
  // The last argument is the text written when the value is not a number.
  EXPECT_EQ(printed_by([](FILE* out) { write_number(out, NAN, "null"); }), "null");
}

TEST(ChartAxes, RangesCoverTheDataAtWholePowersAndRoundSteps) {
  const LogAxis exact = memory_axis(1024, 1 << 20);
  EXPECT_EQ(exact.low, 10);
  EXPECT_EQ(exact.high, 20);
  // Bounds are exponents of two, rounded outwards: 168 lies between 2^7 and 2^8, 8400 between 2^13
  // and 2^14.
  const LogAxis inexact = memory_axis(168, 8400);
  EXPECT_EQ(inexact.low, 7);
  EXPECT_EQ(inexact.high, 14);
  const LogAxis single = memory_axis(4096, 4096);
  EXPECT_EQ(single.high, single.low + 1);                       // one point still gets a range
  EXPECT_EQ(memory_axis(168, int64_t{1} << 40).label_step, 5);  // 33 powers, 7 labels

  // The same outward rounding in powers of ten: 2.5e-7 lies above 10^-7 and 0.75 below 10^0.
  const LogAxis decades = decade_axis(2.5e-7, 0.75);
  EXPECT_EQ(decades.low, -7);
  EXPECT_EQ(decades.high, 0);

  // Six steps of 2 million end exactly at the largest value, 12 million; in units of 10^6 the
  // labels are whole numbers.
  const LinearAxis rates = value_axis(9e6, 1.2e7);
  EXPECT_EQ(rates.low, 0);  // the value axis starts at zero
  EXPECT_EQ(rates.step, 2e6);
  EXPECT_EQ(rates.step_count, 6);
  EXPECT_EQ(rates.scale_exponent, 6);
  EXPECT_EQ(rates.decimals, 0);
  const LinearAxis flat = value_axis(0, 0);
  EXPECT_GT(flat.step * flat.step_count, 0);
  // Doubles near 1e23 are about 17 million apart, so widening an empty range by 1 has no effect;
  // the step must still be positive and the axis still reach zero.
  const LinearAxis far_below_zero = value_axis(-1e23, -1e23);  // -1e23 + 1 is -1e23 again
  EXPECT_GT(far_below_zero.step, 0);
  EXPECT_GE(far_below_zero.low + far_below_zero.step * far_below_zero.step_count, 0);
  const LinearAxis small = value_axis(0.1, 0.9);
  EXPECT_EQ(small.decimals, 1);
}
