// The autopilot and the world's quests, in the real game scene: pick-ups on its way, crafting in
// the menu.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "game/quests/book.h"
#include "tests/autopilot/autopilot_session_fixture.h"
#include "world/scenes/game_play_scene.h"

namespace {

// The base set-up runs first, so the four members are befriended after the scene has loaded.
// `befriendedBefore` would store them ahead of loading instead.
class AutopilotQuestsTest : public autopilot_test::AutopilotSessionTest {
 protected:
  void SetUp() override {
    AutopilotSessionTest::SetUp();
    // The family is already met, so no meeting takes the bot off its way.
    for (int n = 1; n <= 4; ++n) game::Controller::MakeFamilyFriend(n);
  }
};

TEST_F(AutopilotQuestsTest, TakesABookItPasses) {
  // This has to come first: it assigns `cat`, which the next line dereferences, and it puts the
  // placed creatures to sleep.
  EnterQuietly();
  const engine::Vector3 ahead = cat->transform().position() + cat->transform().right() * 15.f;
  engine::GameObject& go = harness.scene().CreateObject("Book");
  go.tag = std::string(game::tags::kBook);
  go.layer = engine::Physics::kIgnoreRaycastLayer;
  // The height comes from the terrain under the book's own x and z, not from the cat's, so a slope
  // cannot bury the book or leave it hanging.
  go.transform().SetPosition({ahead.x, world::TerrainHeight(ahead.x, ahead.z) + 1.f, ahead.z});
  auto& box = go.AddComponent<engine::BoxCollider>();
  box.SetSize({1.8f, 2.4f, 1.8f});
  box.SetIsTrigger(true);
  go.AddComponent<game::Book>().type = game::BookType::kBlack;
  EXPECT_TRUE(
      RunUntil(30.0, [] { return game::Controller::IsBookUnlocked(game::BookType::kBlack); }));
}

TEST_F(AutopilotQuestsTest, CraftsWhatItCanInTheMenuBuysAChargeAndPlaysOn) {
  // Blue book, potion and cauldron are unlocked and no others, which is why the ice ball can be
  // crafted and the fireball has to stay uncrafted at the end.
  game::Controller::UnlockBook(game::BookType::kBlue);
  game::Controller::UnlockPotion(game::PotionType::kBlue);
  game::Controller::UnlockOtherMagicItem(game::OtherMagicItemType::kCauldronBlue);
  game::Controller::UpdateCurrency(2500);
  EnterQuietly();
  ASSERT_TRUE(RunUntil(30.0, [] {
    return game::Controller::IsMagicCrafted(game::MagicType::kIceBall) &&
           game::Controller::GetIceBalls() == 2;
  }));
  // Given 2500 on an empty purse, crafting and the charge together cost 2000.
  EXPECT_EQ(game::Controller::GetCurrency(), 500);
  EXPECT_TRUE(RunUntil(5.0, [&] { return session->CanInteract(); })) << "the menu was left";
  EXPECT_FALSE(game::Controller::IsMagicCrafted(game::MagicType::kFireball));
}

}  // namespace
