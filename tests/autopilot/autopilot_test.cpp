// The autopilot's decisions in the real game scene, played through a session runner: it only
// ever touches the controls, so each test reads what the cat and the session did.

#include "autopilot/autopilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "autopilot/session_runner.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_slider.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_generator.h"
#include "game/player/vel_player.h"
#include "tests/autopilot/autopilot_session_fixture.h"
#include "world/templates/creature_templates.h"

namespace {

using autopilot::Autopilot;
using autopilot::InputAction;
using game::Constants;
using Mode = Autopilot::Mode;

// Length over the ground only. Height is dropped so that a fall or a hill does not count as
// travel: (3, 30, 4) gives 5.
float Flat(engine::Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// Adds a record of the applied actions and an error check to the autopilot session. The tests play
// through Enter() and Run(), then read `applied`, the runner's stats and the scene.
class AutopilotTest : public autopilot_test::AutopilotSessionTest {
 protected:
  void SetUp() override {
    AutopilotSessionTest::SetUp();
    // Taken after the base set-up, so errors logged while the scene loads are not charged to the
    // bot.
    errors = engine::Log::ErrorCount();
    runner.driver().onApplied.Add([this](const InputAction& a) {
      applied.push_back(a);
      if (a.kind == InputAction::Kind::kJoystick && !IntroOver()) ++sticksDuringIntro;
    });
  }
  void TearDown() override {
    // Compared before the base tears the session down, so errors logged by the teardown stay out
    // of the count.
    EXPECT_EQ(engine::Log::ErrorCount(), errors) << "the bot's session logged errors";
    SessionTest::TearDown();
  }

  // False also while there is no player yet, so a stick pushed in the menu counts as one pushed
  // during the introduction.
  bool IntroOver() const {
    const game::VelPlayer* cat = session->player.Get();
    return cat && cat->IsCameraRotationComplete();
  }
  void Run(double seconds) {
    // The condition never holds, so the full time is played.
    RunUntil(seconds, [] { return false; });
  }
  /// The bot presses Play and sits through the camera's introduction; creatures only come from
  /// the scene and the test.
  void Enter() {
    // Only the generator is stopped. Unlike EnterQuietly(), creatures already in the scene stay
    // awake.
    session->enemyGenerator->CanPlaceEnemies(false);
    // A carcass the scene laid by the way may come first.
    ASSERT_TRUE(RunUntil(20.0, [&] {
      const Mode m = bot->mode();
      return IntroOver() && m != Mode::kStartMenu && m != Mode::kIntro && m != Mode::kEat;
    }));
    cat = session->player.Get();
    ASSERT_NE(cat, nullptr);
  }
  // Drops a creature `distance` ahead of the cat and 30 above it, to fall onto whatever ground is
  // there. Call Enter() first, as `cat` is null until then.
  game::Enemy& Creature(std::string_view kind, float distance) {
    const engine::Vector3 at = cat->transform().position() + cat->transform().forward() * distance +
                               engine::Vector3{0.f, 30.f, 0.f};
    return *world::BuildCreature(harness.scene(), kind, at, true)->GetComponent<game::Enemy>();
  }

  std::vector<InputAction> applied;
  int sticksDuringIntro = 0;
  int errors = 0;
};

TEST_F(AutopilotTest, PressesPlayThroughTheMenuThenWaitsOutTheCameraBeforeItMoves) {
  // The player's appearance is the sign that Play took effect; the introduction is still running
  // at that point, which the next checks rely on.
  ASSERT_TRUE(RunUntil(3.0, [&] { return session->player.Get() != nullptr; }));
  ASSERT_FALSE(applied.empty());
  EXPECT_EQ(applied.front(), InputAction::Press("offlineGameButton"));
  EXPECT_FALSE(harness.IsWidgetVisible("offlineGameButton"));
  Run(1.0);
  EXPECT_EQ(bot->mode(), Mode::kIntro);

  Enter();
  EXPECT_EQ(sticksDuringIntro, 0);
  // The second wait must not press Play again: one press has to be enough for the whole way from
  // menu to play.
  EXPECT_EQ(std::count(applied.begin(), applied.end(), InputAction::Press("offlineGameButton")), 1);
  const engine::Vector3 start = cat->transform().position();
  Run(5.0);
  EXPECT_GT(Flat(cat->transform().position() - start), 10.f);  // it sets off across the map
}

TEST_F(AutopilotTest, HeadsForTheNearestWaterWhenThirstyAndDrinksItsFill) {
  Enter();
  // Well away from the first water of the scene, wherever it lies.
  engine::GameObject* water = harness.scene().FindWithTag(game::tags::kWater);
  ASSERT_NE(water, nullptr);
  const engine::Bounds lake = water->GetComponent<engine::Collider>()->bounds();
  // Forty units past the lake's far x side and 30 above its top, level with its middle in z.
  // toWater() therefore starts at 40 and falls to 0 once the cat's x is back within the lake's
  // edge.
  const engine::Vector3 away{lake.max().x + 40.f, lake.max().y + 30.f, lake.center.z};
  cat->transform().SetPosition(away);
  Run(1.0);
  auto toWater = [&] {
    const engine::Vector3 p = cat->transform().position();
    return std::max(0.f, p.x - lake.max().x);
  };
  const float before = toWater();
  // The bot has been free to roam for a second, so this makes sure there is still a real walk left
  // to measure.
  ASSERT_GT(before, 20.f);

  // Leaves 0.3 whatever the slider held: from 1.0 it takes off 0.7.
  ui->waterSlider->DecrementSliderValue(ui->waterSlider->CurrentValue() - 0.3f);
  ASSERT_TRUE(RunUntil(30.0, [&] { return bot->mode() == Mode::kSeekWater; }));
  ASSERT_TRUE(RunUntil(40.0, [&] { return bot->mode() == Mode::kDrink; }));
  EXPECT_TRUE(cat->isOnWater);
  EXPECT_LT(toWater(), before);
  // One visit has to fill the slider. Leaving early and coming back would show as a low fill here
  // or as a second drink in the stats.
  ASSERT_TRUE(RunUntil(30.0, [&] { return bot->mode() != Mode::kDrink; }));
  EXPECT_GE(ui->waterSlider->fill(), 0.95f);
  EXPECT_EQ(runner.stats().drinks(), 1);
}

struct FightCase {
  const char* name;
  int health;  // 0 leaves the template's
  int damage;
  bool wins;
};

class AutopilotFightTest : public AutopilotTest, public ::testing::WithParamInterface<FightCase> {};

// The same drop 15 units ahead is played with two strengths of foe, and `wins` picks which ending
// is checked: killed and eaten, or fled from with both alive.
TEST_P(AutopilotFightTest, BitesAndEatsAFoeItCanTakeAndRunsFromOneItCannot) {
  const FightCase& fight = GetParam();
  Enter();
  game::Enemy& wolf = Creature(game::templates::kWolf, 15.f);
  Run(0.1);  // it starts and takes its placed health
  // Set only after the creature has started, since its start would overwrite it. Both values
  // change together so that the foe counts as unhurt.
  if (fight.health > 0) wolf.health = wolf.maxHealth = fight.health;
  wolf.damageValue = fight.damage;
  // A checked reference, as eight seconds of flight pass before the losing case reads the creature
  // again. The test stops there if it is gone.
  const engine::Ref<game::Enemy> ref = &wolf;

  if (fight.wins) {
    ASSERT_TRUE(RunUntil(20.0, [&] { return wolf.IsDead(); }));
    EXPECT_EQ(runner.stats().kills(), 1);
    // The meal is a separate step after the kill, so it gets its own wait. The foe's state must
    // agree with the stats.
    ASSERT_TRUE(RunUntil(10.0, [&] { return runner.stats().meals() == 1; }));
    EXPECT_EQ(wolf.State(), Constants::kEnemyEaten);
    EXPECT_NE(cat->State(), Constants::kPlayerDead);
    return;
  }
  ASSERT_TRUE(RunUntil(10.0, [&] { return bot->mode() == Mode::kFlee; }));
  Run(8.0);
  ASSERT_TRUE(ref);
  EXPECT_FALSE(wolf.IsDead());
  // It was dropped 15 ahead and bites from a couple of units: the cat keeps its distance.
  EXPECT_GT(Flat(wolf.transform().position() - cat->transform().position()), 20.f);
  EXPECT_NE(cat->State(), Constants::kPlayerDead);
}

INSTANTIATE_TEST_SUITE_P(Foes, AutopilotFightTest,
                         ::testing::Values(FightCase{"wolf", 0, 13, true},
                                           FightCase{"monster", 100000, 60, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutopilotTest, DoesNothingMoreOnceTheSessionIsOver) {
  Enter();
  // The stick has to be held when the session ends, otherwise the later check that it was let go
  // would prove nothing.
  ASSERT_TRUE(RunUntil(5.0, [&] { return runner.driver().joystickHeld(); }));
  ui->ReduceHealth(1e6f);
  ASSERT_TRUE(RunUntil(5.0, [&] { return bot->finished(); }));
  EXPECT_EQ(session->GameState(), Constants::kGameStateEnded);
  EXPECT_EQ(bot->mode(), Mode::kOver);
  EXPECT_FALSE(runner.driver().joystickHeld());
  // Counted once the bot has finished, so letting go of the stick may still be among the actions.
  // Three more seconds must add none.
  const size_t actions = applied.size();
  Run(3.0);
  EXPECT_EQ(applied.size(), actions);
}

}  // namespace
