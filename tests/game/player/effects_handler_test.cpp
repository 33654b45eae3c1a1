#include "game/player/effects_handler.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/core/controller.h"
#include "tests/support/harness.h"

namespace game_test {
namespace {

// The effects' own sounds (a crackle on the bolt, a chime on the heart) follow the effects
// volume like every other sound: at start from the store, and whenever the settings apply it.
TEST(EffectsHandlerTest, TheEffectsSoundsFollowTheEffectsVolume) {
  testing_support::Harness harness;
  game::Controller::SetSFXValue(0.4f);
  engine::Scene& scene = harness.scene();
  auto& handler = scene.CreateObject("Effects").AddComponent<game::EffectsHandler>();
  engine::AudioSource* sources[3] = {};
  engine::Ref<engine::GameObject>* slots[3] = {&handler.thunderboltEffect, &handler.heartEffect,
                                               &handler.floorEffect};
  for (int i = 0; i < 3; ++i) {
    engine::GameObject& effect = scene.CreateObject("Effect", &handler.transform());
    // The sound sits one level down, as a particle pack's would.
    sources[i] =
        &scene.CreateObject("Sound", &effect.transform()).AddComponent<engine::AudioSource>();
    *slots[i] = &effect;
  }
  harness.Step();

  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(slots[i]->Get()->activeSelf()) << "effect " << i << " shows before a cast";
    EXPECT_FLOAT_EQ(sources[i]->volume, 0.4f) << "effect " << i;
  }
  handler.ApplyVolume(0.f);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(sources[i]->volume, 0.f) << "effect " << i;
}

}  // namespace
}  // namespace game_test
