#include "world/scenes/sky_and_weather.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/kits/sky_cycle.h"
#include "engine/kits/sky_lightning.h"
#include "engine/math/quaternion.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "game/environment/sky_clock.h"
#include "game/environment/thunder.h"
#include "game/player/effects_handler.h"
#include "world/audio/sound_bank.h"

namespace world {
namespace {

// Real minutes of each half of the cycle: a long day and a shorter night.
constexpr float kDayMinutes = 12.f;
constexpr float kNightMinutes = 6.f;
// The sky's hour before the clock adds its start: presets then begin at 6.5, 14, 0 and 2.
constexpr float kSkyFirstHour = 8.f;

struct Fall {
  const char* name;
  float streak;    // s of motion drawn as a streak; 0 for flakes
  float rate;      // particles per second
  float speed;     // world units per second
  float gravity;   // multiples of 9.81
  float lifetime;  // s
  float size;      // world units
  float cone;      // half-angle, degrees
  engine::Color color;
};

constexpr Fall kRains[] = {
    {"Rain Heavy", 0.035f, 900.f, 26.f, 1.f, 1.1f, 0.035f, 65.f, {0.72f, 0.78f, 0.86f, 0.55f}},
    {"Rain Light", 0.035f, 450.f, 22.f, 1.f, 1.3f, 0.03f, 60.f, {0.75f, 0.8f, 0.88f, 0.45f}},
};
constexpr Fall kSnows[] = {
    {"Snow Flakes", 0.f, 320.f, 2.5f, 0.04f, 7.f, 0.22f, 75.f, {1.f, 1.f, 1.f, 0.9f}},
    {"Snow Dust", 0.f, 500.f, 2.f, 0.03f, 7.f, 0.12f, 80.f, {0.95f, 0.97f, 1.f, 0.8f}},
};

engine::GameObject& BuildFall(engine::Scene& scene, engine::Transform& carrier, const Fall& fall,
                              uint64_t seed) {
  engine::GameObject& object = scene.CreateObject(fall.name, &carrier);
  object.transform().SetLocalPosition({0.f, 14.f, 0.f});
  // Forward points down: the cone opens towards the ground round the cat.
  object.transform().SetLocalRotation(engine::Quaternion::Euler(90.f, 0.f, 0.f));
  auto& particles = object.AddComponent<engine::ParticleSystem>();
  particles.emission.rateOverTime = fall.rate;
  particles.startSpeed = fall.speed;
  particles.gravityModifier = fall.gravity;
  particles.startLifetime = fall.lifetime;
  particles.startSize = fall.size;
  particles.shapeAngle = fall.cone;
  particles.startColor = fall.color;
  particles.maxParticles = static_cast<int>(fall.rate * fall.lifetime) + 1;
  particles.streakSeconds = fall.streak;
  particles.SetRandomSeed(seed);
  object.SetActive(false);
  return object;
}

}  // namespace

void BuildSkyAndWeather(engine::Scene& scene, game::EffectsHandler& effects,
                        engine::Transform& carrier) {
  engine::GameObject& skyObject = scene.CreateObject("Sky");
  auto& cycle = skyObject.AddComponent<engine::SkyCycle>();
  cycle.SetDateTime(2026, 6, 1, kSkyFirstHour);
  auto& environment = skyObject.AddComponent<engine::Environment>();
  auto& lightning = skyObject.AddComponent<engine::SkyLightning>();

  engine::GameObject& lightObject = scene.CreateObject("PlayerLight", &carrier);
  lightObject.transform().SetLocalPosition({0.f, 3.f, 0.f});
  auto& playerLight = lightObject.AddComponent<engine::Light>();
  playerLight.type = engine::LightType::kPoint;
  playerLight.range = 12.f;
  playerLight.color = {1.f, 0.92f, 0.78f};

  auto& clock = skyObject.AddComponent<game::SkyClock>();
  clock.dayTime = kDayMinutes;
  clock.nightTime = kNightMinutes;
  clock.playerLight = &playerLight;
  clock.environment = &environment;
  clock.lightning = &lightning;

  uint64_t seed = 0x5eed0001;
  for (const Fall& rain : kRains)
    effects.rainEffects.emplace_back(&BuildFall(scene, carrier, rain, seed++));
  for (const Fall& snow : kSnows)
    effects.snowEffects.emplace_back(&BuildFall(scene, carrier, snow, seed++));
  effects.thunderAndLightening = &lightning;
  effects.sky = &cycle;

  // Thunder after each strike, heard alike wherever the cat stands (2D).
  auto& thunderSound = skyObject.AddComponent<engine::AudioSource>();
  thunderSound.clip = SoundBankClip("Thunder");
  thunderSound.playOnAwake = false;
  auto& thunder = skyObject.AddComponent<game::Thunder>();
  thunder.lightning = &lightning;
  thunder.source = &thunderSound;
}

}  // namespace world
