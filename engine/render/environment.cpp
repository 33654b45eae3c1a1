#include "engine/render/environment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/ref.h"

namespace engine {
namespace {

/// The active environments in activation order; the last one counts.
std::vector<Ref<Environment>>& Registry() {
  static std::vector<Ref<Environment>> environments;
  return environments;
}

struct Look {
  float hour;
  Color zenith, horizon, ground, sun;
  float brightness, ambientSky, ambientGround, fog;
};

// Keyed looks through the day, blended between neighbours (wrapping at midnight).
constexpr std::array<Look, 6> kLooks = {{
    {0.f,
     {0.04f, 0.06f, 0.16f},
     {0.1f, 0.13f, 0.26f},
     {0.08f, 0.09f, 0.11f},
     {0.6f, 0.68f, 0.9f},
     0.3f,
     0.55f,
     0.3f,
     0.0030f},
    {5.5f,
     {0.16f, 0.2f, 0.42f},
     {0.93f, 0.58f, 0.42f},
     {0.3f, 0.28f, 0.27f},
     {1.f, 0.62f, 0.4f},
     0.45f,
     0.28f,
     0.14f,
     0.0032f},
    {8.f,
     {0.23f, 0.45f, 0.82f},
     {0.75f, 0.82f, 0.9f},
     {0.5f, 0.52f, 0.48f},
     {1.f, 0.92f, 0.8f},
     0.85f,
     0.38f,
     0.2f,
     0.0026f},
    {15.f,
     {0.23f, 0.47f, 0.85f},
     {0.72f, 0.83f, 0.93f},
     {0.52f, 0.55f, 0.5f},
     {1.f, 0.96f, 0.86f},
     1.f,
     0.42f,
     0.22f,
     0.0024f},
    {18.5f,
     {0.2f, 0.22f, 0.45f},
     {0.98f, 0.52f, 0.32f},
     {0.32f, 0.27f, 0.25f},
     {1.f, 0.55f, 0.3f},
     0.45f,
     0.28f,
     0.14f,
     0.0030f},
    {21.f,
     {0.04f, 0.06f, 0.16f},
     {0.1f, 0.13f, 0.26f},
     {0.08f, 0.09f, 0.11f},
     {0.6f, 0.68f, 0.9f},
     0.3f,
     0.55f,
     0.3f,
     0.0030f},
}};

// Height (sine of the elevation) from which the sun or the moon lights at full strength.
constexpr float kFullLightHeight = 0.15f;

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
float Mix(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

void Environment::SetTimeOfDay(float hour, Vector3 towardsSun, float overcast) {
  float h = std::isfinite(hour) ? std::fmod(hour, 24.f) : 12.f;
  if (h < 0.f) h += 24.f;
  size_t next = 0;
  while (next < kLooks.size() && kLooks[next].hour <= h) ++next;
  const Look& a = kLooks[(next + kLooks.size() - 1) % kLooks.size()];
  const Look& b = kLooks[next % kLooks.size()];
  float span = b.hour - a.hour;
  float into = h - a.hour;
  if (span <= 0.f) span += 24.f;
  if (into < 0.f) into += 24.f;
  // Smoothstep, so the colours do not kink at the keys.
  float t = std::clamp(into / span, 0.f, 1.f);
  t = t * t * (3.f - 2.f * t);

  const float grey = std::clamp(overcast, 0.f, 1.f);
  const Color cloud{0.55f, 0.58f, 0.62f};
  const float light = Mix(a.brightness, b.brightness, t);
  zenith = Mix(Mix(a.zenith, b.zenith, t), cloud * light, 0.7f * grey);
  horizon = Mix(Mix(a.horizon, b.horizon, t), cloud * (0.3f + 0.7f * light), 0.7f * grey);
  ground = Mix(a.ground, b.ground, t);
  sunColor = Mix(a.sun, b.sun, t);
  sunBrightness = light * (1.f - 0.6f * grey);
  ambientSky = Mix(a.ambientSky, b.ambientSky, t);
  ambientGround = Mix(a.ambientGround, b.ambientGround, t);
  fogDensity = Mix(a.fog, b.fog, t) * (1.f + 1.5f * grey);
  const float length = towardsSun.magnitude();
  if (length > 0.f && std::isfinite(length)) {
    // With the sun under the ground the moon, across the sky from it, gives the light (and the
    // disc); either lights less the lower it stands, so nothing jumps as one sets and the other
    // rises.
    Vector3 towards = towardsSun / length;
    if (towards.y < 0.f) towards = -towards;
    const float lift = std::clamp(towards.y / kFullLightHeight, 0.f, 1.f);
    sunBrightness *= lift * lift * (3.f - 2.f * lift);
    sunDirection = towards;
  }
}

const Environment* Environment::Active() {
  auto& environments = Registry();
  std::erase_if(environments, [](const Ref<Environment>& e) { return !e; });
  return environments.empty() ? nullptr : environments.back().Get();
}

void Environment::OnEngineActivate() {
  auto& environments = Registry();
  std::erase_if(environments, [this](const Ref<Environment>& e) { return !e || e.Get() == this; });
  environments.emplace_back(this);
}

void Environment::OnEngineDeactivate() {
  std::erase_if(Registry(), [this](const Ref<Environment>& e) { return !e || e.Get() == this; });
}

}  // namespace engine
