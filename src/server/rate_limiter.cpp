/*
 * Refills buckets on demand: a call credits its key with the time since that key's last call, so
 * no timer is needed. One mutex covers the lookup, the dropping of old buckets and the spending of
 * a token.
 */
#include "server/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace dd::server {

RateLimiter::RateLimiter(double perSecond, double burst, size_t maxKeys)
    : perSecond_(perSecond), burst_(std::max(1.0, burst)), maxKeys_(std::max<size_t>(1, maxKeys)) {}

bool RateLimiter::Allow(const std::string& key, int& retryAfter) { return Allow(key, retryAfter, Clock::now()); }

bool RateLimiter::Allow(const std::string& key, int& retryAfter, Clock::time_point now) {
  retryAfter = 0;
  if (perSecond_ <= 0) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = buckets_.find(key);
  if (it == buckets_.end()) {
    if (buckets_.size() >= maxKeys_) DropFull(now);
    if (buckets_.size() >= maxKeys_) {
      retryAfter = 1;
      return false;
    }
    it = buckets_.emplace(key, Bucket{burst_, now}).first;
  }
  Bucket& b = it->second;
  const double elapsed = std::chrono::duration<double>(now - b.at).count();
  b.tokens = std::min(burst_, b.tokens + std::max(0.0, elapsed) * perSecond_);
  b.at = now;
  if (b.tokens >= 1.0) {
    b.tokens -= 1.0;
    return true;
  }
  // At 0.5 tokens a second, a bucket holding 0.25 lacks 0.75, which takes 1.5 s, so the answer is
  // 2.
  retryAfter = std::max(1, static_cast<int>(std::ceil((1.0 - b.tokens) / perSecond_)));
  return false;
}

void RateLimiter::DropFull(Clock::time_point now) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    const double elapsed = std::chrono::duration<double>(now - it->second.at).count();
    // A dropped key starts again with burst_ tokens, just what a full bucket holds, so forgetting
    // it changes no later answer.
    if (it->second.tokens + elapsed * perSecond_ >= burst_)
      it = buckets_.erase(it);
    else
      ++it;
  }
}

}  // namespace dd::server
