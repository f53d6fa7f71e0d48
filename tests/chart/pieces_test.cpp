// The chart's small pieces: sizes, times and figures in words, escaping, axis ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "chart_axes.h"
#include "group_chart.h"
#include "support.h"
#include "text_out.h"
#include "units.h"

namespace {
// Returns a std::string so that EXPECT_EQ compares the characters and prints both texts on
// failure; two char pointers would be compared by address.
std::string bytes_text(int64_t bytes) {
  char text[32];
  format_bytes(bytes, text, sizeof text);
  return text;
}
}  // namespace

TEST(Units, BytesAreNamedInTheLargestWholeUnit) {
  EXPECT_EQ(bytes_text(168), "168 B");
  EXPECT_EQ(bytes_text(999), "999 B");
  EXPECT_EQ(bytes_text(1000), "0.98 KiB");  // never four digits before the point
  EXPECT_EQ(bytes_text(1024), "1 KiB");
  // 84000 / 1024 is 82.03, so decimals stay to show a rounded figure, while exact multiples such
  // as 1024 or 3 << 30 print as bare whole numbers.
  EXPECT_EQ(bytes_text(84000), "82.0 KiB");
  EXPECT_EQ(bytes_text(84 * 12222), "0.98 MiB");  // a data line's 1002.6 KiB
  EXPECT_EQ(bytes_text(1000 * 1024), "0.98 MiB");
  EXPECT_EQ(bytes_text(999 * 1024), "999 KiB");
  EXPECT_EQ(bytes_text(int64_t{3} << 30), "3 GiB");
  EXPECT_EQ(bytes_text(INT64_MAX), "8.0 EiB");
  char text[32];
  // The argument is the exponent, because 2^63 bytes is one more than int64_t can hold. Being
  // exact, it reads "8 EiB", where INT64_MAX above is rounded to "8.0 EiB".
  format_power_of_two_bytes(63, text, sizeof text);  // the axis above the largest figure
  EXPECT_STREQ(text, "8 EiB");
}

TEST(Units, FiguresAreRoundedToThreeSignificantFiguresAndNamedInWords) {
  // The unit is chosen after rounding: 999499 stays at 999 thousand, but 999500 would round to
  // 1000 thousand and so moves up to 1.00 million. Past the trillions the exponent goes in steps
  // of three, so 2.5e301 reads as 25.0 times 10^300. Negative zero must lose its sign.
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

TEST(Units, DecadesAreNamedAsCountsInWords) {
  // Each pair is a power of ten and its label. Words reach up to 10^14 and plain decimals down to
  // 10^-3; the cases at 15 and -4 pin where the power notation takes over.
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

TEST(Units, SizesReadWithBinaryUnits) {
  // K, KB and KiB all mean 1024 bytes, so "48KB" is 49152, not 48000.
  const std::pair<const char*, int64_t> good[] = {
      {"512", 512},       {"512B", 512},   {"48K", 48 << 10},       {"48KiB", 48 << 10},
      {"48KB", 48 << 10}, {"1M", 1 << 20}, {"2G", int64_t{2} << 30}};
  for (const auto& [text, expected] : good) {
    int64_t bytes = 0;
    EXPECT_TRUE(parse_size(text, std::strlen(text), &bytes)) << text;
    EXPECT_EQ(bytes, expected) << text;
  }
  // The whole text must match: a lower-case unit, half a suffix, a space, a sign, a fraction or
  // trailing letters refuse it, and so does a size of zero. The twenty nines exceed int64_t;
  // 4294967297G is just above 2^62 bytes and is refused although int64_t could hold it.
  for (const char* text : {"", "K", "0", "48k", "48Ki", "48 K", "-1", "1.5M", "48KiBB",
                           "99999999999999999999", "4294967297G"}) {
    int64_t bytes = 0;
    EXPECT_FALSE(parse_size(text, std::strlen(text), &bytes)) << text;
  }
}

TEST(TextOut, EscapesMarkupAndReplacesWhatNoXmlOrJsonMayHold) {
  struct Case {
    std::string text, xml, json;
  };
  // Bad input is replaced byte by byte, not once per sequence: the cut two-byte sequence gives two
  // replacement characters, the surrogate three. XML keeps a tab but replaces \x01, which it
  // cannot hold even escaped; JSON escapes both by number. Valid UTF-8 passes through unchanged in
  // both.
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
  EXPECT_EQ(printed_by([](FILE* out) { write_csv_field(out, "plain text"); }), "plain text");
  // A quoted field doubles the quotes inside it, so the closing b" becomes b followed by three
  // quotes: two for the data and one to end the field.
  EXPECT_EQ(printed_by([](FILE* out) { write_csv_field(out, "a, \"b\""); }), "\"a, \"\"b\"\"\"");
  EXPECT_EQ(printed_by([](FILE* out) { write_csv_field(out, " padded"); }), "\" padded\"");
  EXPECT_EQ(printed_by([](FILE* out) { write_number(out, 0.0001234567, ""); }), "0.0001234567");
  EXPECT_EQ(printed_by([](FILE* out) { write_number(out, 1e20, ""); }), "100000000000000000000");
  // The last argument is the text written in place of a value that is not a number, since JSON has
  // no NaN.
  EXPECT_EQ(printed_by([](FILE* out) { write_number(out, NAN, "null"); }), "null");
}

TEST(ChartAxes, RangesCoverTheDataAtWholePowersAndRoundSteps) {
  const LogAxis exact = memory_axis(1024, 1 << 20);
  EXPECT_EQ(exact.low, 10);
  EXPECT_EQ(exact.high, 20);
  // The ends go outward to whole powers of two: 168 lies above 2^7 = 128 and 8400 below 2^14 =
  // 16384. Figures already on a power, as in the case before, gain no extra one.
  const LogAxis inexact = memory_axis(168, 8400);
  EXPECT_EQ(inexact.low, 7);
  EXPECT_EQ(inexact.high, 14);
  const LogAxis single = memory_axis(4096, 4096);
  EXPECT_EQ(single.high, single.low + 1);                       // one point still gets a range
  EXPECT_EQ(memory_axis(168, int64_t{1} << 40).label_step, 5);  // 33 powers, 7 labels

  const LogAxis decades = decade_axis(2.5e-7, 0.75);
  EXPECT_EQ(decades.low, -7);
  EXPECT_EQ(decades.high, 0);

  // Six steps of 2e6 end exactly at the largest figure, 1.2e7. In units of 10^6 the step is 2, so
  // the labels need no decimals.
  const LinearAxis rates = value_axis(9e6, 1.2e7);
  EXPECT_EQ(rates.low, 0);  // the value axis starts at zero
  EXPECT_EQ(rates.step, 2e6);
  EXPECT_EQ(rates.step_count, 6);
  EXPECT_EQ(rates.scale_exponent, 6);
  EXPECT_EQ(rates.decimals, 0);
  // Data that is all zero must still give a range above zero, or placing a point would divide by
  // zero.
  const LinearAxis flat = value_axis(0, 0);
  EXPECT_GT(flat.step * flat.step_count, 0);
  // Doubles near 1e23 lie about 1.7e7 apart, so widening an empty range by a fixed 1 would change
  // nothing. The axis must still reach up to zero.
  const LinearAxis far_below_zero = value_axis(-1e23, -1e23);  // -1e23 + 1 is -1e23 again
  EXPECT_GT(far_below_zero.step, 0);
  EXPECT_GE(far_below_zero.low + far_below_zero.step * far_below_zero.step_count, 0);
  const LinearAxis small = value_axis(0.1, 0.9);
  EXPECT_EQ(small.decimals, 1);
}

// A group's axis covers every figure, in decades when they span ten times or more, else at round
// steps whose labels all differ, however close the figures.
TEST(GroupChart, AxisReadsInDecadesOrRoundStepsThatDiffer) {
  // A span of exactly ten times, 1e8 to 1e9, already counts as logarithmic. In the last two cases
  // the range is far wider than the data, because labels carry only three figures: 1000.04 and
  // 1000.05 would both read 1.00 thousand, so the ticks go by 50 from 900 to 1150.
  const struct {
    double smallest, largest;
    bool logarithmic;
    double low, high;
    size_t ticks;
  } cases[] = {
      {1.5e5, 1.34e8, true, 1e5, 1e9, 5},
      {1e8, 1e9, true, 1e8, 1e9, 2},
      {1.2e9, 1.5e9, false, 1.2e9, 1.5e9, 7},
      {1.4e9, 1.4e9, false, 1.25e9, 1.55e9, 7},   // one figure: a fifth of it either side
      {9.93e9, 9.97e9, false, 8.5e9, 1.1e10, 6},  // labels across the power of ten
      {1000.04, 1000.05, false, 900, 1150, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.smallest);
    const GroupAxis axis = group_axis(c.smallest, c.largest);
    EXPECT_EQ(axis.logarithmic, c.logarithmic);
    EXPECT_DOUBLE_EQ(axis.low, c.low);
    EXPECT_DOUBLE_EQ(axis.high, c.high);
    ASSERT_EQ(axis.ticks.size(), c.ticks);
    EXPECT_DOUBLE_EQ(axis.ticks.front(), axis.low);
    EXPECT_DOUBLE_EQ(axis.ticks.back(), axis.high);
    EXPECT_DOUBLE_EQ(group_axis_fraction(&axis, axis.high), 1);
    // Ticks rise and rounding keeps their order, so comparing neighbours is enough to find a
    // repeated label. The empty start lets the first one pass.
    std::string previous;
    for (const double tick : axis.ticks) {
      char label[48];
      format_rounded(tick, label, sizeof label);
      EXPECT_NE(previous, label);
      previous = label;
    }
  }
}

// Figures binned into bars (the fullest named on the count axis), the run marked where its
// figure falls, the chart described in words; nothing without a figure to show.
TEST(GroupChart, BinsTheFiguresAndMarksTheRun) {
  // The -1 and the NaN have no place on a logarithmic axis and are dropped, which leaves four runs
  // with the median (1.1e6 + 1e8) / 2 = 50.55 million. The marked run, 1e7, is not counted among
  // them.
  const std::string svg = printed_by([](FILE* out) {
    write_group_chart(out, {1e6, 1.1e6, 1e8, -1, NAN, 1e8}, 1e7, "Runs of <Box>");
  });
  EXPECT_EQ(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"720\""), 0u);
  EXPECT_NE(svg.find("<title>Runs of &lt;Box&gt;</title>\n<desc>4 runs' net ZELTS from 1.00 "
                     "million to 100 million, median 50.6 million; this run 10.0 million.</desc>"),
            std::string::npos);
  for (const char* label : {">1 million<", ">10 million<", ">100 million<",
                            ">net ZELTS (logarithmic scale)<", ">2</text>"}) {
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  }
  // The whole group of bars is compared, so an unexpected extra bar fails too. 1e6 and 1.1e6 share
  // the first bin; both 1e8 figures sit on the axis's upper end and must fall in the last bin, not
  // one past it. With two figures each, both bars have the full height.
  const std::string bars =
      svg.substr(svg.find("<g fill="), svg.find("</g>") - svg.find("<g fill="));
  EXPECT_EQ(bars,
            "<g fill=\"#9db4d3\">\n"
            "<rect x=\"53.00\" y=\"30.00\" width=\"15.33\" height=\"110.00\"/>\n"
            "<rect x=\"659.67\" y=\"30.00\" width=\"15.33\" height=\"110.00\"/>\n");
  EXPECT_NE(svg.find("<line x1=\"364.00\" y1=\"26.00\" x2=\"364.00\" y2=\"140.00\"/>"),
            std::string::npos);  // half way across two decades
  // With no positive finite figure left, nothing at all is written, not even an empty svg element.
  EXPECT_EQ(printed_by([](FILE* out) { write_group_chart(out, {0, -2, INFINITY}, 1, "x"); }), "");
}
