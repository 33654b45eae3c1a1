#pragma once

namespace net {

/// Token bucket: `rate` tokens per second up to `burst`; Take fails once the bucket is empty.
class RateLimiter {
 public:
  RateLimiter(double rate = 1.0, double burst = 1.0);
  /// Takes `amount` tokens at time `now` (seconds, monotonic); false when there are not enough.
  bool Take(double amount, double now);

 private:
  double rate_;
  double burst_;
  double tokens_;
  double last_ = -1.0;
};

}  // namespace net
