// Ambushes in the single-player world: when they come, how strong, and when they are gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "game/core/scene_contract.h"
#include "game/creatures/ambush_controller.h"
#include "game/creatures/ambush_enemy.h"
#include "game/creatures/enemy.h"
#include "tests/support/session_fixture.h"
#include "world/scenes/game_play_scene.h"
#include "world/templates/creature_templates.h"

namespace {

using game::Constants;

// Stages ambushes in a started session with an attacker of known strength. Each test starts play
// and lets six seconds pass, then calls Only to choose the attacker before any ambush is made, and
// reads the result through Ambushers or the controller's count.
class AmbushSessionTest : public game_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ambushes = session->amubshController.Get();
    ASSERT_NE(ambushes, nullptr);
  }
  /// A template of `path` with the strength given, for one ambush.
  void Only(std::string_view path, int health, int damage) {
    const std::string name = "Test/Ambusher";
    // The builder runs after this call has returned, so it captures its own string; a captured
    // view could point at text that is gone.
    std::string from(path);
    engine::Templates::Register(
        name, [from, health, damage](engine::Scene& scene) -> engine::GameObject& {
          engine::GameObject* go = world::BuildCreature(scene, from, {}, false);
          auto* e = go->GetComponent<game::Enemy>();
          e->maxHealth = health;
          e->damageValue = damage;
          return *go;
        });
    // The list is replaced, not extended, so an ambush has no other creature to pick.
    ambushes->ambushEnemyTemplates = {engine::Template{name}};
  }
  std::vector<game::Enemy*> Ambushers() {
    std::vector<game::Enemy*> found;
    for (game::AmbushEnemy* a : harness.scene().FindObjectsOfType<game::AmbushEnemy>(true)) {
      found.push_back(a->GetComponent<game::Enemy>());
    }
    return found;
  }
  /// Runs `seconds` of play with the cat kept alive: the world's own creatures and meters must
  /// not end the session while a test waits for ambushes minutes apart.
  void AdvanceAlive(double seconds) {
    // Refilling between slices of at most half a second keeps damage from adding up over minutes.
    // The waits used here are multiples of 0.5, so the remainder reaches exactly zero.
    while (seconds > 0.0) {
      const double step = std::min(seconds, 0.5);
      harness.Advance(step);
      seconds -= step;
      ui->RefillHealth();
      ui->RefillWater();
      ui->RefillHunger();
    }
    ASSERT_EQ(deaths, 0) << "killed by " << lastKiller;
  }
  game::AmbushController* ambushes = nullptr;
};

TEST_F(AmbushSessionTest, AmbushesComeAtTheIntervalDrawnOnceForTheSession) {
  StartSinglePlayer();
  harness.Advance(6.0);
  Only(game::templates::kWolf, 300, 100);
  // The wait is counted from this call. With an interval of 60 the checks fall at 59.5 and 60.5 s,
  // then at 119.5 and 120.5 s, half a second either side of each ambush.
  ambushes->ScheduleAmbush();
  const float every = ambushes->interval();
  EXPECT_TRUE(every == 60.f || every == 120.f || every == 180.f) << every;
  AdvanceAlive(every - 0.5);
  EXPECT_EQ(ambushes->ambushCount(), 0);
  AdvanceAlive(1.0);
  EXPECT_EQ(ambushes->ambushCount(), 1);
  AdvanceAlive(every - 1.0);
  EXPECT_EQ(ambushes->ambushCount(), 1);
  AdvanceAlive(1.0);
  EXPECT_EQ(ambushes->ambushCount(), 2);
  EXPECT_EQ(ambushes->interval(), every);
}

TEST_F(AmbushSessionTest, NoAmbushFallsOnADeadCat) {
  StartSinglePlayer();
  harness.Advance(6.0);
  Only(game::templates::kWolf, 300, 100);
  ambushes->CreateAmbush();
  EXPECT_EQ(ambushes->ambushCount(), 1);
  session->SliderEmpty();  // the cat dies; the game-over screen follows
  harness.Advance(3.0);
  // Called directly, so the refusal has to come from CreateAmbush itself and not from a schedule
  // that has stopped.
  ambushes->CreateAmbush();
  EXPECT_EQ(ambushes->ambushCount(), 1);
  // The one found is the first attacker, only about three seconds old and not yet due to leave.
  EXPECT_EQ(Ambushers().size(), 1u);
}

TEST_F(AmbushSessionTest, AttackersFightWeakenedAndAnnounceWhetherTheyFly) {
  StartSinglePlayer();
  harness.Advance(6.0);
  struct Case {
    std::string_view path;
    int health, damage;
    int wantHealth, wantDamage;
    std::string_view banner;
  };
  // The wanted values are 0.15 of those given: 100 becomes 15, 40 becomes 6, and 10 gives 1.5,
  // rounded to 2. Health is kept at 1 or more, while damage may drop to 0.
  const Case cases[] = {
      {game::templates::kWolf, 100, 40, 15, 6, game::AmbushController::kAmbushText},
      {game::templates::kWolf, 10, 10, 2, 2, game::AmbushController::kAmbushText},
      // 0.3 of 1 is 0: the attacker still has a point of health to lose.
      {game::templates::kWolf, 1, 1, 1, 0, game::AmbushController::kAmbushText},
      {game::templates::kEagle, 100, 40, 15, 6, game::AmbushController::kBirdAmbushText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.health));
    Only(c.path, c.health, c.damage);
    ambushes->CreateAmbush();
    std::vector<game::Enemy*> found = Ambushers();
    ASSERT_FALSE(found.empty());
    // The attacker of the case before was destroyed, so the last one found belongs to this ambush.
    game::Enemy* attacker = found.back();
    // Dropped behind the cat and to its left, standing on the ground.
    const engine::Vector3 at = attacker->transform().position();
    // Measured in the cat's own frame, so the check holds whichever way it faces, and before any
    // step, while the attacker is still where it was dropped.
    const engine::Vector3 local = player->transform().InverseTransformPoint(at);
    EXPECT_LT(local.z, 0.f);
    EXPECT_LT(local.x, 0.f);
    EXPECT_NEAR(at.y, world::TerrainHeight(at.x, at.z), 1.f);
    harness.Step(2);  // the attacker starts and initialises itself
    harness.Advance(1.0);
    EXPECT_EQ(attacker->maxHealth, c.wantHealth);
    EXPECT_EQ(attacker->damageValue, c.wantDamage);
    EXPECT_TRUE(attacker->isAmbushEnemy);
    EXPECT_EQ(ui->msgText->text, c.banner);
    engine::Destroy(attacker->gameObject());
    // Lets the destruction finish, so the next search does not find this attacker again.
    harness.Step();
  }
}

TEST_F(AmbushSessionTest, AnAttackerRunsOffAfterFifteenSecondsAndIsGoneAtTwentyTwoAndAHalf) {
  StartSinglePlayer();
  harness.Advance(6.0);
  Only(game::templates::kWolf, 300, 100);
  for (bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed early" : "left alive");
    ambushes->CreateAmbush();
    harness.Step();
    // A Ref tests false once its object is destroyed, which lets the checks below ask about an
    // attacker that may be gone; a plain pointer would dangle.
    engine::Ref<game::Enemy> attacker = Ambushers().back();
    harness.Advance(5.0);
    if (killed) {
      // One point more than the health left, so this single blow kills whatever strength the
      // attacker ended up with.
      attacker->ApplyDamage(attacker->health + 1, -1);
      ASSERT_EQ(attacker->State(), Constants::kEnemyDead);
    }
    harness.Advance(10.2);  // 15.2 s in
    ASSERT_TRUE(attacker);
    // A carcass stays dead and does not switch to running away, yet it is removed at the same
    // moment as a living attacker.
    EXPECT_EQ(attacker->State(), killed ? Constants::kEnemyDead : Constants::kEnemyRunAway);
    harness.Advance(7.1);  // 22.3 s in
    EXPECT_TRUE(attacker) << "gone too early";
    harness.Advance(0.4);  // 22.7 s in
    EXPECT_FALSE(attacker) << "still there, carcass or not";
  }
}

}  // namespace
