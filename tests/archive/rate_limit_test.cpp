// The token buckets that bound how often a client uploads, and the key a client is known by.
#include "rate_limit.h"

#include <gtest/gtest.h>

#include <string>

// Six an hour, one at once: one every ten minutes, each key on its own.
TEST(RateLimit, RefillsEachKeyAtItsRate) {
  RateBuckets buckets{{6, 1}, {}, {}};
  EXPECT_EQ(rate_take(&buckets, "a", 1000), 0);
  EXPECT_EQ(rate_take(&buckets, "a", 1001), 599);
  EXPECT_EQ(rate_take(&buckets, "b", 1001), 0);
  EXPECT_EQ(rate_take(&buckets, "a", 1599.5), 1);  // refused takes count for nothing
  EXPECT_EQ(rate_take(&buckets, "a", 1600), 0);
  EXPECT_EQ(rate_take(&buckets, "a", 1000), 600);  // a clock that went back refills nothing

  RateBuckets burst{{60, 10}, {}, {}};  // ten at once, then one a minute
  for (int i = 0; i < 10; ++i) EXPECT_EQ(rate_take(&burst, "c", 0), 0) << i;
  EXPECT_EQ(rate_take(&burst, "c", 0), 60);
  EXPECT_EQ(rate_take(&burst, "c", 60), 0);
}

// Past the most keys, the full buckets go first; when none is full, every one does, so that the
// memory stays bounded and no new client is refused for others' buckets.
TEST(RateLimit, KeepsAtMostTheMostKeys) {
  RateBuckets buckets{{6, 1}, {}, {}};
  for (size_t i = 0; i < MOST_RATE_KEYS; ++i) {
    ASSERT_EQ(rate_take(&buckets, std::to_string(i), 0), 0);
  }
  EXPECT_EQ(rate_take(&buckets, "new", 0), 0);
  EXPECT_EQ(buckets.buckets.size(), 1u);
  EXPECT_EQ(rate_take(&buckets, "0", 0), 0);  // its bound lifted with the others'
  EXPECT_EQ(rate_take(&buckets, "0", 0), 600);
}

TEST(RateLimit, KnowsAnIpv6ClientByItsNetwork) {
  const struct {
    const char *ip, *key;
  } cases[] = {
      {"192.0.2.7", "192.0.2.7"},
      {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::"},
      {"2001:db8:1:2:ffff::1", "2001:db8:1:2::"},
      {"::ffff:192.0.2.7", "::ffff:192.0.2.7"},
      {"::1", "::"},
      {"not an address", "not an address"},
  };
  for (const auto& c : cases) EXPECT_EQ(client_key(c.ip), c.key) << c.ip;
}
