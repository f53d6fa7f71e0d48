// Token buckets refilled at a steady rate, and clients' addresses grouped as subscribers.
#include "rate_limit.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr double SECONDS_PER_HOUR = 3600;
constexpr size_t IPV6_NETWORK_BYTES = 8;  // the /64 a subscriber is given

// bucket as it is at now: refilled at the limit's rate, never above its burst.
RateBucket refilled(const RateBucket& bucket, const RateLimit& limit, double now) {
  const double gained = std::max(0.0, now - bucket.at) * limit.per_hour / SECONDS_PER_HOUR;
  return RateBucket{std::min(limit.burst, bucket.left + gained), now};
}

// Drops the full buckets of buckets (as good as none), or every bucket when none is full.
void prune(RateBuckets* buckets, double now) {
  for (auto at = buckets->buckets.begin(); at != buckets->buckets.end();) {
    if (refilled(at->second, buckets->limit, now).left >= buckets->limit.burst) {
      at = buckets->buckets.erase(at);
    } else {
      ++at;
    }
  }
  if (buckets->buckets.size() >= MOST_RATE_KEYS) buckets->buckets.clear();
}
}  // namespace

int64_t rate_take(RateBuckets* buckets, const std::string& key, double now) {
  std::lock_guard<std::mutex> lock(buckets->mutex);
  auto found = buckets->buckets.find(key);
  if (found == buckets->buckets.end()) {
    if (buckets->buckets.size() >= MOST_RATE_KEYS) prune(buckets, now);
    found = buckets->buckets.emplace(key, RateBucket{buckets->limit.burst, now}).first;
  }
  RateBucket bucket = refilled(found->second, buckets->limit, now);
  if (bucket.left >= 1) {
    bucket.left -= 1;
    found->second = bucket;
    return 0;
  }
  found->second = bucket;
  const double wait = (1 - bucket.left) * SECONDS_PER_HOUR / buckets->limit.per_hour;
  return std::max<int64_t>(1, static_cast<int64_t>(std::ceil(wait)));
}

std::string client_key(const std::string& client_ip) {
  in6_addr address{};
  if (inet_pton(AF_INET6, client_ip.c_str(), &address) != 1 || IN6_IS_ADDR_V4MAPPED(&address)) {
    return client_ip;
  }
  std::memset(address.s6_addr + IPV6_NETWORK_BYTES, 0, sizeof address.s6_addr - IPV6_NETWORK_BYTES);
  char text[INET6_ADDRSTRLEN];
  return inet_ntop(AF_INET6, &address, text, sizeof text) ? text : client_ip;
}
