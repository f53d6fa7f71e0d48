// How often each client may act: a token bucket per key, and the key one client is known by.
#ifndef VANT_RATE_LIMIT_H
#define VANT_RATE_LIMIT_H

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

// The bound of each key's bucket.
struct RateLimit {
  double per_hour;  // actions a key may take in an hour, on average (above 0)
  double burst;     // actions a key may take at once, after a quiet while (1 or more)
};

// A key's bucket: the actions it may still take, at a time in seconds.
struct RateBucket {
  double left;
  double at;
};

// Every key's bucket under one bound; a key not in buckets has a full one.
struct RateBuckets {
  RateLimit limit;
  std::mutex mutex;
  std::unordered_map<std::string, RateBucket> buckets;
};

/*
** Takes one action from key's bucket at now (seconds on a steady clock): 0 when it had one,
** else the whole seconds until it will have one (nothing is taken then). The buckets hold at
** most MOST_RATE_KEYS keys: past them, the full ones are dropped, and if none is, every one
** (the bound is then lifted for a while rather than refused to every new client).
*/
int64_t rate_take(RateBuckets* buckets, const std::string& key, double now);

// The keys a server remembers a bucket of at once (a few MB).
constexpr size_t MOST_RATE_KEYS = 1 << 16;

/*
** The key client_ip (a numeric address) is known by: an IPv4 address whole, an IPv6 address by
** its /64 network (what one subscriber is given, so that no one takes 2^64 shares).
*/
std::string client_key(const std::string& client_ip);

#endif
