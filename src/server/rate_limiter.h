#pragma once
// Token buckets, one per key (an address, a player): each request takes one
// token; a bucket refills at `perSecond` up to `burst`. A rate of 0 turns
// the limiter off. The number of buckets kept is bounded: when it is
// reached, full buckets (keys quiet long enough to have refilled) are
// dropped, and if none is full the key is refused, so a flood of made-up
// keys cannot grow the server's memory. Any thread.
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace dd::server {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimiter(double perSecond, double burst, size_t maxKeys = 100000);

  // Whether `key` may make a request now; when not, `retryAfter` says in how many whole seconds.
  bool Allow(const std::string& key, int& retryAfter);
  bool Allow(const std::string& key, int& retryAfter, Clock::time_point now);

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point at;
  };
  void DropFull(Clock::time_point now);

  const double perSecond_;
  const double burst_;
  const size_t maxKeys_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace dd::server
