// Every sprite the game scene names has a drawing of its own, not the plain-box stand-in.

#include "app/ui/sprite_catalog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/render/map_drawing.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "game/core/scene_contract.h"
#include "tests/support/harness.h"
#include "world/scenes/game_play_scene.h"

namespace {

TEST(SpriteCatalogTest, EverySpriteOfTheGameSceneHasADrawing) {
  testing_support::Harness h;
  world::RegisterGamePlayScene(h.runtime().scenes());
  ASSERT_TRUE(h.LoadScene(game::scenes::kGamePlayScene));
  h.Step();
  std::set<std::string> names;
  // Hidden widgets too: popups, the game-over items and the sponsor card come up later.
  for (const engine::Image* image : h.scene().FindObjectsOfType<engine::Image>(true)) {
    if (!image->sprite.empty()) names.insert(image->sprite);
  }
  // The scene's main screens are all among them, so an empty walk cannot pass.
  for (const char* expected : {"startPanel", "offlineGameButton", "healthSlider", "restartButton",
                               "sponsorCard", "joystick_background", "playerToggle"}) {
    EXPECT_TRUE(names.contains(expected)) << expected;
  }
  for (const std::string& name : names) {
    // Map markers are drawn by the maps' own drawing.
    EXPECT_TRUE(app::FindSpriteArt(name).has_value() || app::IsMapIcon(name))
        << "no drawing for \"" << name << "\"";
  }
}

}  // namespace
