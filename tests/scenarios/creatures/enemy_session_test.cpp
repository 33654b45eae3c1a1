// Creatures meeting the real player in the real game scene.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_actions.h"
#include "game/creatures/enemy_attack_notification.h"
#include "game/creatures/enemy_eat_transform.h"
#include "tests/support/session_fixture.h"
#include "world/scenes/game_play_scene.h"
#include "world/templates/creature_templates.h"

namespace {

using game::Constants;

// Adds two helpers to the session fixture: one puts a creature in front of the player, the other
// reads the message label. Ahead reads the player's transform, so each test calls
// StartSinglePlayer before it.
class EnemySessionTest : public game_test::SessionTest {
 protected:
  // Builds the creature but runs no frame, so a test can still set fields on it before its first
  // step. Tests that pass false for `handPlaced` go on to place it themselves with Step, Reset and
  // Init. The parent is attached after the build, and the returned reference is good only while
  // the creature's object lives.
  game::Enemy& Ahead(std::string_view path, float distance, bool handPlaced = true,
                     engine::Transform* parent = nullptr) {
    engine::Vector3 at = player->transform().position() + player->transform().forward() * distance;
    at.y = world::TerrainHeight(at.x, at.z) + 1.f;  // dropped onto the ground below
    engine::GameObject* go = world::BuildCreature(harness.scene(), path, at, handPlaced);
    if (parent) go->transform().SetParent(parent);
    return *go->GetComponent<game::Enemy>();
  }
  // Reads as empty when there is no label, so a missing one fails the comparison instead of
  // crashing the test.
  std::string Message() { return ui->msgText ? ui->msgText->text : ""; }
};

TEST_F(EnemySessionTest, TheSensingVolumeProvokesOnlyAfterTheCameraIntroductionAndNeverTheMate) {
  StartSinglePlayer();
  harness.Step(2);
  game::Enemy& wolf = Ahead(game::templates::kWolf, 10.f);
  game::Enemy& mate = Ahead(game::templates::kFawn, 12.f);
  // Marked before the creature's first frame, so no sensing can happen while it still counts as an
  // ordinary fawn.
  mate.extra = Constants::kExtraMate;
  harness.Step(30);
  // Guards the premise: 32 frames in, the introduction must still be running, or the idle wolf
  // below would prove nothing.
  ASSERT_FALSE(player->IsCameraRotationComplete());
  EXPECT_EQ(wolf.State(), Constants::kEnemyIdle);
  EXPECT_FALSE(wolf.IsSafe());  // sensed, but left alone while the camera turns

  // Ten seconds outlast the introduction. The other tests here advance as long before they build a
  // creature, so the camera no longer holds back what they check.
  harness.Advance(10.0);
  ASSERT_TRUE(player->IsCameraRotationComplete());
  EXPECT_TRUE(wolf.IsProvoked());
  EXPECT_EQ(mate.State(), Constants::kEnemyIdle);
  EXPECT_TRUE(mate.IsSafe());
}

TEST_F(EnemySessionTest, AnAttackHitsThePlayerForHalfTheDamageEveryHalfAttackLength) {
  StartSinglePlayer();
  harness.Advance(10.0);
  game::Enemy& wolf = Ahead(game::templates::kWolf, 30.f, /*handPlaced=*/false);
  harness.Step();
  wolf.Reset();
  wolf.Init();
  harness.Step();
  wolf.Stop();  // stays where it is; hits are counted from the timer alone
  auto& actions = *wolf.GetComponent<game::EnemyActions>();
  actions.Provoked(*player, true);
  ASSERT_EQ(wolf.State(), Constants::kEnemyRunning);

  game::VelSlider& health = *ui->healthSlider;
  const float full = health.CurrentValue();
  actions.Attack();
  ASSERT_EQ(wolf.State(), Constants::kEnemyAttacking);
  // Must be read after Attack(), because the length belongs to whatever state the animator is in
  // at that moment.
  const float interval = 0.5f * wolf.myAnimator->GetCurrentStateInfo().length;  // "Attack"
  EXPECT_EQ(player->rotationTargetEnemy.Get(), &wolf);
  // Three and a half intervals end midway between the third and the fourth hit, so a frame of
  // rounding either way cannot change the count.
  harness.Advance(interval * 3.5);
  const float afterThree = health.CurrentValue();
  // The same three hits of 13 / 2 = 6, dealt directly, for comparison.
  ui->ReduceHealth(6.f);
  ui->ReduceHealth(6.f);
  ui->ReduceHealth(6.f);
  // Compares two drops of the same slider, so the test does not depend on how ReduceHealth scales
  // a hit.
  EXPECT_NEAR(full - afterThree, afterThree - health.CurrentValue(), 1e-4f);
  // Without this, two drops of zero would pass the comparison above.
  EXPECT_LT(afterThree, full);

  // The contact ends: the chase resumes and the hits stop.
  actions.EndAttack();
  EXPECT_EQ(wolf.State(), Constants::kEnemyRunning);
  EXPECT_FALSE(wolf.IsInvoking("DecreasePlayerHealth"));

  // The player gets away: the wolf stands and forgets it.
  actions.Attack();
  // Called straight from the attacking state, with no EndAttack between, so BecomeSafe has to
  // cancel the repeating hit and release the player's facing target itself.
  actions.BecomeSafe();
  EXPECT_EQ(wolf.State(), Constants::kEnemyIdle);
  EXPECT_TRUE(wolf.IsSafe());
  EXPECT_FALSE(wolf.playerTransform);
  EXPECT_FALSE(wolf.IsInvoking("DecreasePlayerHealth"));
  EXPECT_EQ(player->rotationTargetEnemy.Get(), nullptr);
}

TEST_F(EnemySessionTest, AnAttackWhoseStateHasNoLengthStillHitsAtASaneRate) {
  StartSinglePlayer();
  harness.Advance(10.0);
  game::Enemy& wolf = Ahead(game::templates::kWolf, 30.f, false);
  harness.Step();
  // Half of a 0 s state would be an interval of zero; the hit rate then has to come from
  // kMinHitInterval.
  engine::Destroy(*wolf.myAnimator);  // no animator: every state reads 0 s long
  harness.Step();
  wolf.Reset();
  wolf.Init();
  wolf.Stop();
  auto& actions = *wolf.GetComponent<game::EnemyActions>();
  actions.Provoked(*player, true);
  game::VelSlider& health = *ui->healthSlider;
  const float full = health.CurrentValue();
  actions.Attack();
  // Ten minimum intervals hold ten hits; the extra 0.05 s keeps the tenth inside the window
  // despite frame rounding.
  harness.Advance(10 * game::Enemy::kMinHitInterval + 0.05);
  const float afterTen = health.CurrentValue();
  for (int i = 0; i < 10; ++i) ui->ReduceHealth(6.f);
  EXPECT_NEAR(full - afterTen, afterTen - health.CurrentValue(), 1e-4f);
}

TEST_F(EnemySessionTest, AKillPaysTheRewardOnceAndAnnouncesALevelUp) {
  // Starts ten short of the level step, so the bear's reward carries the total across it.
  game::Controller::UpdateCurrency(game::Controller::kLevelIncrementScore - 10);
  StartSinglePlayer();
  harness.Advance(10.0);
  // The baseline is taken after the currency is set, so the level-up found later comes from the
  // kill alone.
  session->prevLevel = game::Controller::GetLevel();
  game::Enemy& bear = Ahead(game::templates::kBear, 40.f, false);
  harness.Step();
  bear.Reset();
  bear.Init();
  harness.Step();
  const int32_t before = game::Controller::GetCurrency();
  // Leaves the bear at 1 health: a wound, however deep, pays nothing.
  bear.ApplyDamage(bear.health - 1, -1);
  EXPECT_EQ(game::Controller::GetCurrency(), before);
  bear.ApplyDamage(1, -1);
  // Strikes the carcass; a reward paid per hit instead of per death would show up as a second
  // payment below.
  bear.ApplyDamage(50, -1);
  EXPECT_EQ(bear.State(), Constants::kEnemyDead);
  EXPECT_EQ(game::Controller::GetCurrency(), before + bear.rewardValue);
  EXPECT_EQ(session->collectedCurrency, bear.rewardValue);
  harness.Advance(1.0);  // the label fades to its new text
  EXPECT_EQ(Message(), "Level Up");
}

TEST_F(EnemySessionTest, ADestroyedCreatureLeavesNoDanglingMealOrFacingTarget) {
  StartSinglePlayer();
  harness.Advance(10.0);
  game::Enemy& rabbit = Ahead(game::templates::kRabbit, 40.f, false);
  harness.Step();
  rabbit.Reset();
  rabbit.Init();
  rabbit.Die(true);
  // These two calls make the player hold the rabbit twice, as its meal and as its facing target;
  // both must let go.
  ASSERT_TRUE(player->PrepareEatEnemy(rabbit));
  ASSERT_TRUE(player->MakeLookAt(rabbit));
  harness.Step();
  ASSERT_TRUE(harness.IsWidgetVisible("eatButton"));

  // Destroyed outright instead of being eaten, so the player's references have to turn null
  // without the usual end of a meal.
  engine::Destroy(rabbit.gameObject());
  harness.Step(2);
  EXPECT_EQ(player->eatingEnemy.Get(), nullptr);
  EXPECT_EQ(player->rotationTargetEnemy.Get(), nullptr);
  EXPECT_FALSE(harness.IsWidgetVisible("eatButton"));
  // The next carcass can be taken.
  game::Enemy& next = Ahead(game::templates::kRabbit, 40.f, false);
  harness.Step();
  next.Reset();
  next.Init();
  next.Die(true);
  EXPECT_TRUE(player->PrepareEatEnemy(next));
  EXPECT_EQ(player->eatingEnemy.Get(), &next);
}

TEST_F(EnemySessionTest, AGroupAlertsOnceWhicheverOfItsCreaturesIsProvoked) {
  StartSinglePlayer();
  harness.Advance(10.0);
  engine::GameObject& pack = harness.scene().CreateObject("WolfPack");
  // The notification sits on the parent object and the wolves are its children, so all three share
  // this one alert.
  auto& alert = pack.AddComponent<game::EnemyAttackNotification>();
  alert.message = "The pack is hunting you!";
  game::Enemy* wolves[3];
  for (int i = 0; i < 3; ++i) {
    wolves[i] = &Ahead(game::templates::kWolf, 60.f + 5.f * i, false, &pack.transform());
  }
  harness.Step();
  for (game::Enemy* w : wolves) {
    w->Reset();
    w->Init();
  }
  harness.Step();
  int shown = 0;
  for (game::Enemy* w : wolves) {
    // Zeroed before each provocation, so that finding kBlinkCount afterwards means this very wolf
    // raised the alert.
    session->achLabelShowCount = 0;
    w->GetComponent<game::EnemyActions>()->Provoked(*player, true);
    ASSERT_TRUE(w->IsProvoked());
    if (session->achLabelShowCount == game::EnemyAttackNotification::kBlinkCount) ++shown;
  }
  // Exactly one: zero would mean a silent pack, three an alert for each wolf.
  EXPECT_EQ(shown, 1);
  harness.Advance(1.0);
  EXPECT_EQ(Message(), alert.message);
}

}  // namespace
