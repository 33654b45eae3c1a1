// Bosses, clan leaders and the world's boss places, in the real game scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/kits/map_item.h"
#include "engine/ui/text.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "game/core/sound_manager.h"
#include "game/creatures/boss_group.h"
#include "game/creatures/boss_reveal_target.h"
#include "game/creatures/clan_group.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_actions.h"
#include "game/creatures/enemy_boss.h"
#include "game/creatures/enemy_clan_boss.h"
#include "game/creatures/enemy_generator.h"
#include "tests/support/session_fixture.h"
#include "world/scenes/game_play_scene.h"
#include "world/templates/creature_templates.h"

namespace {

using game::Constants;
using game::Controller;

/// A quest task as small as a boss needs: hidden until revealed.
class RevealedTask : public engine::Behaviour, public game::BossRevealTarget {
 public:
  // The open-task round keeps 7 and the completed round takes 8, so completing one number can't
  // touch the other round.
  int32_t number = 7;
  int reveals = 0;
  int32_t RevealTaskNumber() const override { return number; }
  // Counts as well as activates, so a test can tell a second reveal from the first even though the
  // object is already active.
  void RevealTask() override {
    ++reveals;
    gameObject().SetActive(true);
  }
};

class BossSessionTest : public game_test::SessionTest {
 protected:
  // Builds a creature flagged as hand-placed at `distance` along the player's heading. The height
  // comes from the terrain under that x and z plus 1, replacing whatever the player's own height
  // and tilt gave. `path` must name a template that carries an Enemy, because the component is
  // dereferenced unchecked.
  game::Enemy& Ahead(std::string_view path, float distance) {
    engine::Vector3 at = player->transform().position() + player->transform().forward() * distance;
    at.y = world::TerrainHeight(at.x, at.z) + 1.f;
    engine::GameObject* go = world::BuildCreature(harness.scene(), path, at, true);
    return *go->GetComponent<game::Enemy>();
  }
  void Provoke(game::Enemy& e) { e.GetComponent<game::EnemyActions>()->Provoked(*player, true); }
  // One point more than the health left, so 50 health takes 51 damage. Going through ApplyDamage
  // makes the death follow the same road as a real hit.
  void Kill(game::Enemy& e) { e.ApplyDamage(e.health + 1, -1); }
  // An invisible text counts as no message, whatever string it still holds, so "" means that
  // nothing is on screen.
  std::string Message() { return ui->msgText && ui->msgText->IsVisible() ? ui->msgText->text : ""; }
  engine::AudioSource& BossSound() { return *session->soundManager->bossAttackSource; }
  // The search includes inactive objects: the group of a beaten boss is switched off, and the
  // reload test must still find it. Returns null when no group has that name.
  engine::GameObject* Group(std::string_view name) {
    for (game::BossGroup* group : harness.scene().FindObjectsOfType<game::BossGroup>(true)) {
      if (group->gameObject().name == name) return &group->gameObject();
    }
    return nullptr;
  }
};

TEST_F(BossSessionTest, ABossSoundsOnceAndAlertsOnceEachInstanceOnItsOwn) {
  StartSinglePlayer();
  harness.Advance(10.0);
  game::Enemy& first =
      Ahead(world::BossTemplatePath(Constants::kBossSpider, Constants::kBossNormal), 80.f);
  game::Enemy& second =
      Ahead(world::BossTemplatePath(Constants::kBossScorpion, Constants::kBossNormal), 90.f);
  harness.Step(2);
  ASSERT_FALSE(BossSound().isPlaying());

  // Zeroed so that the figure below counts the blinks of this alert alone.
  session->achLabelShowCount = 0;
  Provoke(first);
  EXPECT_TRUE(BossSound().isPlaying());
  EXPECT_EQ(session->achLabelShowCount, game::EnemyBoss::kAlertBlinks);
  harness.Step();
  EXPECT_EQ(ui->msgText->text, game::EnemyBoss::kAlertText);

  // The sound is silenced and the counter cleared by hand, so a second alert from the same boss
  // would show in either. BecomeSafe comes in between to make the next Provoke a fresh provocation
  // instead of a repeat.
  BossSound().Stop();
  session->achLabelShowCount = 0;
  first.GetComponent<game::EnemyActions>()->BecomeSafe();
  Provoke(first);
  EXPECT_FALSE(BossSound().isPlaying());
  EXPECT_EQ(session->achLabelShowCount, 0);

  // The first boss has used up its alert, yet this one still sounds: the memory belongs to the
  // instance and isn't shared.
  Provoke(second);
  EXPECT_TRUE(BossSound().isPlaying());
}

TEST_F(BossSessionTest, ABossRevealsItsTaskOnlyWhileTheTaskIsOpenAndDropsItsMarker) {
  StartSinglePlayer();
  harness.Advance(10.0);
  for (bool completed : {false, true}) {
    SCOPED_TRACE(completed ? "completed task" : "open task");
    engine::GameObject& taskObject = harness.scene().CreateObject("Task");
    auto& task = taskObject.AddComponent<RevealedTask>();
    task.number = completed ? 8 : 7;
    taskObject.SetActive(false);
    if (completed) Controller::CompleteTask(task.number);
    game::Enemy& boss =
        Ahead(world::BossTemplatePath(Constants::kBossBee, Constants::kBossNormal), 60.f);
    harness.Step(2);
    // The link must be in place before the kill, since the death is what reveals the task.
    boss.GetComponent<game::EnemyBoss>()->task = &task;
    // Without a marker to begin with, the check after the kill would pass for nothing.
    ASSERT_TRUE(boss.mapItem);
    Kill(boss);
    EXPECT_EQ(boss.State(), Constants::kEnemyDead);
    EXPECT_EQ(task.reveals, completed ? 0 : 1);
    EXPECT_EQ(taskObject.activeSelf(), !completed);
    EXPECT_FALSE(boss.mapItem);
    // Boss records outlive the loop round, so they are cleared before the next bee is built.
    Controller::ResetAllBosses();
  }
}

TEST_F(BossSessionTest, AClanLeaderRecordsItsClanAndTheLastOneCallsAllClansDefeated) {
  StartSinglePlayer();
  harness.Advance(10.0);
  struct Case {
    std::vector<int> recorded;
    int killed;
    std::string_view banner;
  };
  // With 1, 2 and 3 recorded, killing 4 completes the set. With 1 and 3, killing 2 leaves clan 4
  // standing. The last case kills 4 with nothing recorded, which shows that the number 4 by itself
  // doesn't bring the final banner.
  const Case cases[] = {{{1, 2, 3}, 4, game::Enemy::kAllClansDefeatedText},
                        {{1, 3}, 2, game::Enemy::kClanDefeatedText},
                        {{}, 4, game::Enemy::kClanDefeatedText}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.killed);
    // Clears the clan records too. Otherwise the second case would start with all four clans of
    // the first already down.
    Controller::ResetAllBosses();
    for (int n : c.recorded) Controller::KillEnemyClan(n);
    game::Enemy& leader = Ahead(world::ClanLeaderTemplatePath(c.killed), 70.f);
    leader.rewardValue = 0;  // no level-up banner over the clan's
    harness.Step(2);
    Kill(leader);
    harness.Advance(1.0);  // the old text fades out first
    EXPECT_EQ(Message(), c.banner);
    EXPECT_TRUE(Controller::IsEnemyClanKilled(c.killed));
    // 1.0 + 2.5 makes 3.5 s since the kill, so the tip has run out.
    harness.Advance(2.5);
    EXPECT_EQ(Message(), "");  // a tip of 3 s
  }
}

// A census of the scene as loaded, without starting a game. GetCategory serves directly as an
// index into the two counters, so the normal and super values have to be 0 and 1.
TEST_F(BossSessionTest, TheWorldHoldsEveryBossInBothFormsAndFourClansEachWithItsLeader) {
  int bosses[2] = {0, 0};
  for (const game::BossGroup* group : harness.scene().FindObjectsOfType<game::BossGroup>(true)) {
    ASSERT_NE(group->GetBossType(), Constants::kBossNone) << group->gameObject().name;
    ++bosses[group->GetCategory()];
  }
  EXPECT_EQ(bosses[Constants::kBossNormal], 9);
  EXPECT_EQ(bosses[Constants::kBossSuper], 9);
  std::vector<int> clans;
  for (const game::ClanGroup* group : harness.scene().FindObjectsOfType<game::ClanGroup>(true)) {
    clans.push_back(group->GetClanNumber());
  }
  // The search order isn't relied on. Comparing the whole sorted list also catches a duplicate or
  // a gap: a second group of clan 2 would give 1, 2, 2, 3, 4.
  std::sort(clans.begin(), clans.end());
  EXPECT_EQ(clans, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(session->enemyGenerator->bossEnemyData.size(), 9u);
}

TEST_F(BossSessionTest, TheGameOverScreenOffersTheResetOnceAllAreDefeatedAndTheResetWorks) {
  StartSinglePlayer();
  harness.Advance(6.0);
  // Each boss type needs both its normal and its super record, and the four clans follow, before
  // the screen is opened.
  for (Constants::EnemyBossType type : Constants::AllBossTypes()) {
    Controller::KillBoss(type);
    Controller::KillSuperBoss(type);
  }
  for (int clan = 1; clan <= 4; ++clan) Controller::KillEnemyClan(clan);
  session->ShowGameOverItems();
  harness.Step();
  engine::GameObject* reset = harness.FindWidgetObject("resetBossesButton");
  ASSERT_NE(reset, nullptr);
  ASSERT_TRUE(reset->activeInHierarchy());
  ASSERT_TRUE(harness.PressWidget("resetBossesButton"));
  EXPECT_FALSE(reset->activeSelf());
  // One sample from each kind of record: normal boss, super boss and clan.
  EXPECT_FALSE(Controller::IsBossKilled(Constants::kBossSpider));
  EXPECT_FALSE(Controller::IsSuperBossKilled(Constants::kBossEagle));
  EXPECT_FALSE(Controller::IsEnemyClanKilled(3));
}

// The whole road: the cat beats a weakened boss, eats it, its place empties, and the next load of
// the scene leaves it empty while the boss's super form still stands.
TEST_F(BossSessionTest, ABeatenBossStaysBeatenAcrossASceneReload) {
  StartSinglePlayer();
  harness.Advance(10.0);
  engine::GameObject* group = Group("BossGroup_kBossSpider");
  ASSERT_NE(group, nullptr);
  game::Enemy* boss = group->GetComponentInChildren<game::Enemy>();
  ASSERT_NE(boss, nullptr);
  ASSERT_TRUE(boss->GetComponent<game::EnemyBoss>());
  ASSERT_TRUE(group->activeSelf());
  // One point of health lets a single blow at the player's own damage value finish the boss.
  boss->health = 1;
  boss->ApplyDamage(player->DamageValue(), -1);
  ASSERT_EQ(boss->State(), Constants::kEnemyDead);
  EXPECT_TRUE(Controller::IsBossKilled(Constants::kBossSpider));
  EXPECT_FALSE(Controller::IsSuperBossKilled(Constants::kBossSpider));
  harness.Advance(1.0);
  EXPECT_EQ(Message(), game::EnemyBoss::kDefeatedText);
  EXPECT_TRUE(group->activeSelf());  // the carcass is still there to eat
  // Being eaten, not dying, is what switches the group off; the check just above still found it
  // active.
  boss->Remove(true);
  EXPECT_FALSE(group->activeSelf());

  // Loading replaces the scene's objects, so `group` and `boss` must not be used past this point;
  // the groups are looked up again by name.
  ASSERT_TRUE(harness.LoadScene(game::scenes::kGamePlayScene));
  harness.Step(2);
  engine::GameObject* again = Group("BossGroup_kBossSpider");
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->activeSelf());
  engine::GameObject* super = Group("SuperBossGroup_kBossSpider");
  ASSERT_NE(super, nullptr);
  EXPECT_TRUE(super->activeSelf());
  // The record survives the load, and the normal group stays off while the super group, with no
  // record of its own, stands.
  EXPECT_TRUE(Controller::IsBossKilled(Constants::kBossSpider));
}

}  // namespace
