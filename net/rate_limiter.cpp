/*
 * Refills the bucket lazily inside Take, from the time since the latest call, so an idle limiter
 * needs no timer.
 */
#include "net/rate_limiter.h"

#include <algorithm>

namespace net {

RateLimiter::RateLimiter(double rate, double burst) : rate_(rate), burst_(burst), tokens_(burst) {}

bool RateLimiter::Take(double amount, double now) {
  if (last_ >= 0.0 && now > last_) tokens_ = std::min(burst_, tokens_ + (now - last_) * rate_);
  last_ = std::max(last_, now);
  if (tokens_ < amount) return false;
  tokens_ -= amount;
  return true;
}

}  // namespace net
