// The cave's threshold volumes switch the background music as the cat walks in and out.

#include "game/core/cave_music.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/core/sound_manager.h"
#include "tests/support/session_fixture.h"

namespace {

class CaveMusicTest : public game_test::SessionTest {
 protected:
  static engine::Vector3 Centre(const char* volume) {
    engine::GameObject* threshold = engine::GameObject::Find(volume);
    EXPECT_NE(threshold, nullptr) << volume;
    return threshold ? threshold->GetComponent<engine::Collider>()->bounds().center
                     : engine::Vector3::zero;
  }
  /// Puts the cat in the named threshold volume on its far side from the other one (the
  /// volumes are thinner than the cat is long) and lets physics notice.
  void StandIn(const char* volume, const char* other) {
    const engine::Vector3 here = Centre(volume);
    player->transform().SetPosition(here + (here - Centre(other)));
    harness.Step(3);
  }
  bool CaveMusicPlays() const {
    const game::SoundManager* sounds = session->soundManager.Get();
    const engine::AudioSource* music = sounds ? sounds->backgroundSource.Get() : nullptr;
    return music && music->isPlaying() && music->clip && music->clip == sounds->caveClip;
  }
};

TEST_F(CaveMusicTest, WalkingInPutsOnTheCaveMusicAndWalkingOutTheOpenAirMusic) {
  StartSinglePlayer();
  harness.Step(5);
  ASSERT_NE(session->soundManager.Get(), nullptr);
  ASSERT_TRUE(session->soundManager->caveClip) << "the scene gives the caves their music";
  EXPECT_FALSE(CaveMusicPlays());

  StandIn("CaveExit", "CaveEnter");  // the way in passes the outer volume first
  EXPECT_FALSE(CaveMusicPlays());
  StandIn("CaveEnter", "CaveExit");
  EXPECT_TRUE(CaveMusicPlays());
  StandIn("CaveExit", "CaveEnter");
  EXPECT_FALSE(CaveMusicPlays());
  const engine::AudioSource* music = session->soundManager->backgroundSource.Get();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->isPlaying()) << "the open-air music comes back";
}

}  // namespace
