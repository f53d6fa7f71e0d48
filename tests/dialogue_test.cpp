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
  struct Case {
    const char* answer;
    uint64_t limit;
  };
  const Case cases[] = {
      {"", NO_MEMORY_LIMIT},
      {"0", NO_MEMORY_LIMIT},  // zero means no limit, not no memory
      {"letters", NO_MEMORY_LIMIT},
      {"64", 65536},
      {"  12abc", 12288},
      {"3", 3072},
      {"4194303", 4294966272},  // the largest answer below 4 GiB
      // From 4 GiB up the limit is the whole product, never cut to 32 bits (which gave 0, 0
      // and 1024 for these three).
      {"4194304", 4294967296},
      {"8388608", 8589934592},
      {"4194305", 4294968320},
      {"99999999999", 2199023254528},  // saturates at 2^31 - 1 KB
      // A negative answer taken as unsigned: 2^32 - 1 KB for -1, 2^31 KB at the saturation.
      {"-1", 4398046510080},
      {"-4194304", 4393751543808},
      {"-99999999999", 2199023255552},
  };
  for (const Case& c : cases) EXPECT_EQ(memory_limit_from_answer(c.answer), c.limit) << c.answer;
}

TEST(Dialogue, AskMemoryLimitPromptsThenReturnsTheLimit) {
  struct Case {
    const char* input;
    uint64_t limit;
  };
  const Case cases[] = {{"64\n", 65536u},
                        {"\n", NO_MEMORY_LIMIT},
                        {"", NO_MEMORY_LIMIT},
                        {"3", 3072u},
                        {"2\r\n", 2048u}};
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
