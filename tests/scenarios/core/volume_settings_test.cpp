#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/ui/button.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "tests/support/harness.h"
#include "world/scenes/game_play_scene.h"

namespace game {
namespace {

// The volumes are the player's: only a slider moved by a person or a script may store them.
class VolumeSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An earlier session's settings, past the first run.
    harness.prefs().SetString("Frjasdksajdaskjkj", "asdlsdkasdsa");
    harness.prefs().SetFloat("Music", 0.8f);
    harness.prefs().SetFloat("SFX", 0.6f);
    world::RegisterGamePlayScene(harness.runtime().scenes());
    ASSERT_TRUE(harness.LoadScene(game::scenes::kGamePlayScene));
  }
  void TearDown() override { engine::Templates::Clear(); }

  void ExpectStored(float music, float sfx) {
    EXPECT_FLOAT_EQ(Controller::GetMusicValue(), music);
    EXPECT_FLOAT_EQ(Controller::GetSFXValue(), sfx);
  }

  testing_support::Harness harness;
};

TEST_F(VolumeSettingsTest, PlayPressedBeforeTheSlidersLoadStoresNoVolume) {
  // As a run nobody plays presses Play: a click before the scene's first frame has put the
  // stored volumes on the sliders.
  engine::GameObject* play = engine::GameObject::Find("offlineGameButton");
  ASSERT_NE(play, nullptr);
  play->GetComponent<engine::Button>()->onClick.Invoke();
  harness.Step(10);
  ExpectStored(0.8f, 0.6f);
  // In and out of the menu and its settings page, touching nothing.
  ASSERT_TRUE(harness.PressWidget("menuButton"));
  ASSERT_TRUE(harness.PressWidget("settingsToggle"));
  ASSERT_TRUE(harness.PressWidget("playerToggle"));
  ASSERT_TRUE(harness.PressWidget("resumeButton"));
  ExpectStored(0.8f, 0.6f);
}

TEST_F(VolumeSettingsTest, OnlyTheMovedSliderIsStoredAndOnlyOnce) {
  harness.Step();
  ASSERT_TRUE(harness.PressWidget("offlineGameButton"));
  ASSERT_TRUE(harness.PressWidget("menuButton"));
  ASSERT_TRUE(harness.PressWidget("settingsToggle"));
  ASSERT_TRUE(harness.SetSlider("musicSlider", 0.3f));
  ASSERT_TRUE(harness.PressWidget("playerToggle"));
  ExpectStored(0.3f, 0.6f);

  // Stored since by something else: leaving the page again with no slider moved keeps it.
  Controller::SetVolumes(0.5f, 0.4f);
  ASSERT_TRUE(harness.PressWidget("settingsToggle"));
  ASSERT_TRUE(harness.PressWidget("resumeButton"));
  ExpectStored(0.5f, 0.4f);
}

}  // namespace
}  // namespace game
