/*
 * Parses colon-separated text into latency, jitter and loss, then rolls a delay or a loss verdict
 * per call. Both rolls draw from the one generator, so a run repeats only with the same seed and
 * the same order of calls. Zero jitter or zero loss draws nothing.
 */
#include "net/impairment.h"

#include <cstdio>
#include <vector>

namespace net {

namespace {
// The whole text must be consumed, so "5x" fails. The range test also turns away NaN and infinity,
// and keeps the later casts to uint32_t in range.
bool ParseNumber(std::string_view text, double& out) {
  if (text.empty()) return false;
  const std::string s(text);
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && out >= 0.0 && out < 1e6;
}
}  // namespace

std::optional<ImpairmentSettings> ImpairmentSettings::Parse(std::string_view text,
                                                            std::string* error) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t colon = text.find(':', start);
    // "100:" yields "100" and an empty part, which ParseNumber rejects.
    parts.push_back(text.substr(start, colon == std::string_view::npos ? colon : colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  double numbers[3] = {0, 0, 0};
  // Checked before the loop, since `numbers` has room for three; omitted parts stay 0.
  bool ok = parts.size() <= 3;
  for (size_t i = 0; ok && i < parts.size(); ++i) ok = ParseNumber(parts[i], numbers[i]);
  if (ok && numbers[2] > 100.0) ok = false;
  if (!ok) {
    if (error) {
      *error = "expected LATENCY_MS[:JITTER_MS[:LOSS_PERCENT]] (loss 0..100), got \"" +
               std::string(text) + "\"";
    }
    return std::nullopt;
  }
  ImpairmentSettings s;
  s.latencyMs = static_cast<uint32_t>(numbers[0]);
  s.jitterMs = static_cast<uint32_t>(numbers[1]);
  s.loss = static_cast<float>(numbers[2] / 100.0);
  return s;
}

std::string ImpairmentSettings::ToString() const {
  char buf[96];
  std::snprintf(buf, sizeof(buf), "%u ms \xC2\xB1 %u ms, %.1f %% loss", latencyMs, jitterMs,
                loss * 100.0);
  return buf;
}

Impairment::Impairment(const ImpairmentSettings& settings)
    : settings_(settings), rng_(settings.seed) {}

uint32_t Impairment::NextDelayMs() {
  if (settings_.jitterMs == 0) return settings_.latencyMs;
  // Signed 64-bit, so the lower bound can be negative: latency 20 with jitter 50 gives -30 to 70,
  // and the part below 0 becomes 0.
  std::uniform_int_distribution<int64_t> jitter(-int64_t{settings_.jitterMs},
                                                int64_t{settings_.jitterMs});
  const int64_t delay = int64_t{settings_.latencyMs} + jitter(rng_);
  return static_cast<uint32_t>(delay < 0 ? 0 : delay);
}

bool Impairment::NextLost() {
  if (settings_.loss <= 0.f) return false;
  std::uniform_real_distribution<float> dice(0.f, 1.f);
  return dice(rng_) < settings_.loss;
}

}  // namespace net
