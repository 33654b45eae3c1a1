#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace net {

/// A bad network on purpose: each packet waits latency ± jitter (uniform) in each direction, and
/// each arriving datagram is lost with the given chance before the transport sees it, so the
/// reliable channel really has to resend. Packets of one channel keep their order.
struct ImpairmentSettings {
  uint32_t latencyMs = 0;  // one way
  uint32_t jitterMs = 0;
  float loss = 0.f;  // 0..1
  uint64_t seed = 1;

  bool IsActive() const { return latencyMs > 0 || jitterMs > 0 || loss > 0.f; }
  /// "LATENCY[:JITTER[:LOSS_PERCENT]]" in milliseconds and percent, e.g. "100:50:5".
  static std::optional<ImpairmentSettings> Parse(std::string_view text, std::string* error);
  std::string ToString() const;
};

/// The seeded dice of one transport.
class Impairment {
 public:
  explicit Impairment(const ImpairmentSettings& settings = {});

  const ImpairmentSettings& settings() const { return settings_; }
  bool IsActive() const { return settings_.IsActive(); }
  /// Delay for the next packet, milliseconds.
  uint32_t NextDelayMs();
  /// True when the next datagram is lost.
  bool NextLost();

 private:
  ImpairmentSettings settings_;
  std::mt19937_64 rng_;
};

}  // namespace net
