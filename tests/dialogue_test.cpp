// The console dialogue: the banner, the decimal conversion and the memory prompt.
#include "dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "budget.h"
#include "console.h"
#include "settings.h"
#include "support.h"

TEST(Dialogue, BannerEndsWithTheFixedLines) {
  FILE* out = stream_with("");
  print_banner(out);
  const std::string banner = contents_of(out);
  std::fclose(out);
  const std::string tail =
      "\n*** The  VANT  PERFORMANCE ANALYZER ***\n"
      "        Version 1.0  June 1994\n";
  const size_t at = banner.find(tail);
  ASSERT_NE(at, std::string::npos);
  // Six lines of logo, then the empty line.
  EXPECT_EQ(std::count(banner.begin(), banner.begin() + static_cast<long>(at), '\n'), 6);
  EXPECT_EQ(banner.substr(at - 1, 2), "\n\n");
  const std::string ending = std::string("Please send results and questions to:   ") +
                             contact_address +
                             "\nWhen sending results please follow the form in README\n"
                             "________________________________________________________\n";
  ASSERT_GE(banner.size(), ending.size());
  EXPECT_EQ(banner.substr(banner.size() - ending.size()), ending);
}

TEST(Dialogue, DecimalConversion) {
  EXPECT_EQ(decimal_to_int32(""), 0);
  EXPECT_EQ(decimal_to_int32("abc"), 0);
  EXPECT_EQ(decimal_to_int32("  12abc"), 12);
  EXPECT_EQ(decimal_to_int32("\t\v+77"), 77);
  EXPECT_EQ(decimal_to_int32("-1"), -1);
  EXPECT_EQ(decimal_to_int32("- 1"), 0);
  EXPECT_EQ(decimal_to_int32("2147483647"), 2147483647);
  EXPECT_EQ(decimal_to_int32("2147483648"), 2147483647);
  EXPECT_EQ(decimal_to_int32("-2147483648"), INT32_MIN);
  EXPECT_EQ(decimal_to_int32("-2147483649"), INT32_MIN);
  EXPECT_EQ(decimal_to_int32("99999999999999999999999999"), 2147483647);
  EXPECT_EQ(decimal_to_int32("-99999999999999999999999999"), INT32_MIN);
}

TEST(Dialogue, MemoryLimitFromAnswer) {
  EXPECT_EQ(memory_limit_from_answer(""), 4294967295u);
  EXPECT_EQ(memory_limit_from_answer("0"), 4294967295u);
  EXPECT_EQ(memory_limit_from_answer("64"), 65536u);
  EXPECT_EQ(memory_limit_from_answer("  12abc"), 12288u);
  EXPECT_EQ(memory_limit_from_answer("letters"), 4294967295u);
  EXPECT_EQ(memory_limit_from_answer("-1"), 4294966272u);
  EXPECT_EQ(memory_limit_from_answer("4194304"), 0u);
  EXPECT_EQ(memory_limit_from_answer("4194303"), 4294966272u);
  EXPECT_EQ(memory_limit_from_answer("3"), 3072u);
  EXPECT_EQ(memory_limit_from_answer("99999999999"), 4294966272u);  // saturates at 2^31 - 1
  EXPECT_EQ(memory_limit_from_answer("-99999999999"), 0u);          // 2^31 * 1024 wraps to 0
}

TEST(Dialogue, AskMemoryLimitPromptsThenReturnsTheLimit) {
  struct Case {
    const char* input;
    uint32_t limit;
  };
  const Case cases[] = {
      {"64\n", 65536u}, {"\n", 4294967295u}, {"", 4294967295u}, {"3", 3072u}, {"2\r\n", 2048u}};
  for (const Case& c : cases) {
    FILE* in = stream_with(c.input);
    FILE* out = stream_with("");
    char buffer[ANSWER_CAPACITY];
    EXPECT_EQ(ask_memory_limit(in, out, buffer), c.limit) << c.input;
    EXPECT_EQ(contents_of(out), "\nMemory limit(KB)? (Return for none)  ");
    std::fclose(in);
    std::fclose(out);
  }
}
