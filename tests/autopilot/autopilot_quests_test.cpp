// The autopilot and the world's quests, in the real game scene: pick-ups on its way, crafting in
// the menu.

#include <gtest/gtest.h>

#include <memory>

#include "autopilot/autopilot.h"
#include "autopilot/session_runner.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_generator.h"
#include "game/quests/book.h"
#include "tests/support/session_fixture.h"
#include "world/scenes/game_play_scene.h"

namespace {

using autopilot::Autopilot;
using Mode = Autopilot::Mode;

class AutopilotQuestsTest : public game_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // The family is already met, so no meeting takes the bot off its way.
    for (int n = 1; n <= 4; ++n) game::Controller::MakeFamilyFriend(n);
    auto owned = std::make_unique<Autopilot>(Autopilot::Options{});
    bot = owned.get();
    runner.SetInputSource(std::move(owned));
  }

  template <class Done>
  bool RunUntil(double seconds, Done done) {
    const int frames = static_cast<int>(seconds * runner.fps());
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      runner.Frame();
    }
    return done();
  }

  /// Play is pressed and the camera's introduction is over; no creature comes to distract it.
  void Enter() {
    session->enemyGenerator->CanPlaceEnemies(false);
    // Nor the creatures the layout places by hand (bosses, clans): they sleep for this test.
    for (game::Enemy* creature : harness.scene().FindObjectsOfType<game::Enemy>()) {
      creature->gameObject().SetActive(false);
    }
    ASSERT_TRUE(RunUntil(20.0, [&] {
      const game::VelPlayer* cat = session->player.Get();
      return cat && cat->IsCameraRotationComplete() && bot->mode() == Mode::kExplore;
    }));
    cat = session->player.Get();
  }

  autopilot::SessionRunner runner{harness.runtime(), {}};
  Autopilot* bot = nullptr;  // owned by the runner
  game::VelPlayer* cat = nullptr;
};

TEST_F(AutopilotQuestsTest, TakesABookItPasses) {
  Enter();
  const engine::Vector3 ahead = cat->transform().position() + cat->transform().right() * 15.f;
  engine::GameObject& go = harness.scene().CreateObject("Book");
  go.tag = std::string(game::tags::kBook);
  go.layer = engine::Physics::kIgnoreRaycastLayer;
  go.transform().SetPosition({ahead.x, world::TerrainHeight(ahead.x, ahead.z) + 1.f, ahead.z});
  auto& box = go.AddComponent<engine::BoxCollider>();
  box.SetSize({1.8f, 2.4f, 1.8f});
  box.SetIsTrigger(true);
  go.AddComponent<game::Book>().type = game::BookType::kBlack;
  EXPECT_TRUE(
      RunUntil(30.0, [] { return game::Controller::IsBookUnlocked(game::BookType::kBlack); }));
}

TEST_F(AutopilotQuestsTest, CraftsWhatItCanInTheMenuBuysAChargeAndPlaysOn) {
  game::Controller::UnlockBook(game::BookType::kBlue);
  game::Controller::UnlockPotion(game::PotionType::kBlue);
  game::Controller::UnlockOtherMagicItem(game::OtherMagicItemType::kCauldronBlue);
  game::Controller::UpdateCurrency(2500);
  Enter();
  ASSERT_TRUE(RunUntil(30.0, [] {
    return game::Controller::IsMagicCrafted(game::MagicType::kIceBall) &&
           game::Controller::GetIceBalls() == 2;
  }));
  EXPECT_EQ(game::Controller::GetCurrency(), 500);
  EXPECT_TRUE(RunUntil(5.0, [&] { return session->CanInteract(); })) << "the menu was left";
  EXPECT_FALSE(game::Controller::IsMagicCrafted(game::MagicType::kFireball));
}

}  // namespace
