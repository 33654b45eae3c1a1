// The cat collects a guarded gem, crafts a fireball in the menu and casts it from the HUD.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "game/core/controller.h"
#include "game/core/craft_button.h"
#include "game/core/enable_disable_button.h"
#include "game/core/quest_item_indicators.h"
#include "game/quests/chest.h"
#include "tests/scenarios/quests/quest_fixture.h"

namespace game {
namespace {

using game_test::QuestTest;

class CraftingTest : public QuestTest {
 protected:
  // Play is pressed on the start menu, as a person does, so its panel is gone from the menu.
  void SetUp() override {
    // Calls SessionTest::SetUp and skips the one in QuestTest, which would start the game through
    // StartSinglePlayer. Here the button on the start menu has to do that.
    SessionTest::SetUp();
    // A failed ASSERT in a called function returns from that function alone, so the failure is
    // looked up here before the harness is used further.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(harness.PressWidget("offlineGameButton"));
    player = session->player.Get();
    ASSERT_NE(player, nullptr);
    harness.Advance(6.0);
  }

  // Expects a running session with the menu closed. After each press a few frames pass before the
  // next widget is looked for.
  void OpenMagicPage() {
    ASSERT_TRUE(harness.PressWidget("menuButton"));
    harness.Step(3);
    ASSERT_TRUE(harness.PressWidget("magicToggle"));
    harness.Step(3);
  }

  // A button counts as usable when it can be pressed and also be seen, so its page must be open.
  // The name must exist in the scene, as the lookup is not checked for null.
  bool CraftButtonUsable(const char* name) {
    auto* button = harness.FindWidgetObject(name)->GetComponent<engine::Button>();
    return button->interactable && harness.IsWidgetVisible(std::string(name));
  }

  // `look` names a child of the button, here "active" or "deactive". A missing child counts as not
  // shown, and so does one on a closed page, because the whole parent chain must be active.
  bool Shows(const char* button, const char* look) {
    engine::Transform* child = harness.FindWidgetObject(button)->transform().Find(look);
    return child && child->gameObject().activeInHierarchy();
  }
};

TEST_F(CraftingTest, OnlyTheWholeRecipeCraftsAndItCraftsOnce) {
  // Fireball: the orange book, the red potion and the red claw; a purple seed will not do.
  Controller::UnlockBook(BookType::kOrange);
  Controller::UnlockPotion(PotionType::kRed);
  Controller::UnlockOtherMagicItem(OtherMagicItemType::kSeedsPurple);
  OpenMagicPage();
  EXPECT_FALSE(CraftButtonUsable("craftFireballButton"));
  EXPECT_TRUE(Shows("craftFireballButton", "deactive"));
  // The slot of an owned ingredient is filled although the recipe as a whole is still incomplete.
  EXPECT_TRUE(harness.FindWidgetObject("fireballBookItem")->GetComponent<BookUIItem>()->IsSet());

  Controller::UnlockOtherMagicItem(OtherMagicItemType::kClawRed);
  // The claw was unlocked while the menu was open. Closing and opening it again makes the checks
  // below read a page that was opened with the full recipe owned.
  ASSERT_TRUE(harness.PressWidget("resumeButton"));
  harness.Step(3);
  OpenMagicPage();
  EXPECT_TRUE(CraftButtonUsable("craftFireballButton"));
  EXPECT_TRUE(Shows("craftFireballButton", "active"));
  // Completing one recipe must not open another one.
  EXPECT_FALSE(CraftButtonUsable("craftIceBallButton"));

  ASSERT_TRUE(harness.PressWidget("craftFireballButton"));
  harness.Step(3);
  EXPECT_TRUE(Controller::IsMagicCrafted(MagicType::kFireball));
  EXPECT_FALSE(Controller::IsMagicCrafted(MagicType::kIceBall));
  EXPECT_FALSE(CraftButtonUsable("craftFireballButton")) << "crafted: nothing more to make";
  EXPECT_TRUE(Shows("craftFireballButton", "deactive"));
  EXPECT_TRUE(ui->menuFireballButton->button->interactable) << "the shop sells fireballs now";
  EXPECT_FALSE(ui->menuIceBallButton->button->interactable);
}

TEST_F(CraftingTest, AKeyAndAChestCraftTheirTreasureTattooOnceOnTheCatsPage) {
  // Stripes: the gold key and the red chest. Flame wants the silver key and the blue chest.
  Controller::UnlockKey(KeyType::kGold);
  Controller::UnlockChest(ChestType::kRed);
  // The blue key fits neither recipe. It shows that Flame asks for its own key and is not content
  // with just any key.
  Controller::UnlockKey(KeyType::kBlue);
  ASSERT_TRUE(harness.PressWidget("menuButton"));
  harness.Step(3);
  ASSERT_TRUE(harness.PressWidget("playerToggle"));
  harness.Step(3);
  EXPECT_TRUE(harness.FindWidgetObject("stripesKeyItem")->GetComponent<KeyItemUI>()->IsSet());
  EXPECT_FALSE(harness.FindWidgetObject("flameKeyItem")->GetComponent<KeyItemUI>()->IsSet());
  EXPECT_TRUE(CraftButtonUsable("craftStripesTattooButton"));
  EXPECT_TRUE(Shows("craftStripesTattooButton", "active"));
  EXPECT_FALSE(CraftButtonUsable("craftFlameTattooButton"));
  EXPECT_TRUE(Shows("craftFlameTattooButton", "deactive"));

  ASSERT_TRUE(harness.PressWidget("craftStripesTattooButton"));
  harness.Step(3);
  // Crafting Stripes records tattoo 1 and leaves tattoo 2 alone.
  EXPECT_TRUE(Controller::IsTatooCrafted(1));
  EXPECT_FALSE(Controller::IsTatooCrafted(2));
  EXPECT_TRUE(harness.FindWidgetObject("stripesTattooItem")->GetComponent<TatooItemUI>()->IsSet());
  EXPECT_FALSE(CraftButtonUsable("craftStripesTattooButton")) << "crafted: nothing more to make";
  EXPECT_TRUE(Shows("craftStripesTattooButton", "deactive"));
  EXPECT_TRUE(Controller::IsKeyUnlocked(KeyType::kGold)) << "the treasure stays the cat's";
}

TEST_F(CraftingTest, TheCatTakesAGuardedGemCraftsAFireballAndCastsIt) {
  // What earlier sessions left: the fireball's recipe and the points for a charge.
  Controller::UnlockBook(BookType::kOrange);
  Controller::UnlockPotion(PotionType::kRed);
  Controller::UnlockOtherMagicItem(OtherMagicItemType::kClawRed);
  Controller::UpdateCurrency(4500);

  const engine::Vector3 at = Ahead(14.f);
  auto& gem = Place<Gem>(tags::kGem, at);
  gem.type = GemType::kRed;
  // The placer gets its gem and its guards before the first step, because it hides the gem when it
  // starts. The assert after the two steps confirms that this has happened before the fight
  // begins.
  auto& placer = harness.scene().CreateObject("GemPlacer").AddComponent<GemPlacer>();
  placer.gem = &gem;
  Enemy& first = Guard(at + engine::Vector3{3.f, 0.f, 3.f});
  Enemy& second = Guard(at + engine::Vector3{-3.f, 0.f, 3.f});
  placer.enemies = {&first, &second};
  harness.Step(2);
  ASSERT_FALSE(gem.gameObject().activeSelf());

  // The guards fall to the cat's blows, one after the other.
  for (Enemy* guard : {&first, &second}) {
    // The cap of 40 blows ends the loop if the damage does not bring the guard down; the assert
    // behind it then reports the failure.
    for (int blow = 0; blow < 40 && !guard->IsDead(); ++blow) {
      guard->ApplyDamage(player->DamageValue(), -1);
      harness.Step();
    }
    ASSERT_TRUE(guard->IsDead());
  }
  harness.Step();
  ASSERT_TRUE(gem.gameObject().activeSelf()) << "both guards are down";
  WalkTo(at);
  EXPECT_EQ(Banner(), "Red Gem Collected!");
  // A gem is recorded when its collection shot ends, not at the touch, so the shot has to run out
  // before ownership is checked.
  harness.Advance(2.0);
  EXPECT_TRUE(Controller::IsGemUnlocked(GemType::kRed));

  OpenMagicPage();
  ASSERT_TRUE(harness.PressWidget("craftFireballButton"));
  harness.Step(3);
  ASSERT_TRUE(harness.PressWidget("menuFireballButton"));
  harness.Step(3);
  // One purchase in the menu gives three fireballs, and the cast further down leaves two.
  EXPECT_EQ(Controller::GetFireballs(), 3);
  ASSERT_TRUE(harness.PressWidget("resumeButton"));
  harness.Advance(1.0);

  ASSERT_TRUE(harness.IsWidgetVisible("fireballButton"));
  ASSERT_TRUE(harness.PressWidget("fireballButton"));
  harness.Advance(0.6);  // the throw leaves the paw
  EXPECT_EQ(Controller::GetFireballs(), 2);
  int flying = 0;
  // The scene's list can still hold objects that are dead or about to be destroyed, so those are
  // left out of the count.
  for (const auto& go : harness.scene().objects()) {
    if (go->IsAlive() && !go->IsDestroying() && go->name == "Fireball") ++flying;
  }
  EXPECT_EQ(flying, 1) << "a fireball flies";
}

}  // namespace
}  // namespace game
