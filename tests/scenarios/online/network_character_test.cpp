#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/kits/bar_widget.h"
#include "engine/math/color.h"
#include "engine/physics/rigidbody.h"
#include "game/core/constants.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "game/online/network_health.h"
#include "game/player/survival_meters.h"
#include "game/player/vel_player.h"
#include "tests/scenarios/online/online_fixture.h"

namespace game_test {
namespace {

using game::Constants;
using game::OnlineMatchMaker;

class NetworkCharacterTest : public OnlineSessionTest {
 protected:
  /// A two-player match with the bot's cat `offset` from the local cat, both at rest.
  void StartWithRival(engine::Vector3 offset = {2.5f, 0.f, 0.f}, int32_t attack = 70,
                      int32_t level = 1) {
    host = &Bot();
    ASSERT_TRUE(CreateRoom(*host, 2));
    PressOnline();
    ASSERT_TRUE(Until([&] { return InMatch(); }));
    Play(1.5);  // the local cat lands
    rivalAt = Local()->transform().position() + offset;
    rival = SpawnBotCat(*host, rivalAt, attack, level);
    StreamBotCat(*host, rival, rivalAt);
    ASSERT_TRUE(Until([&] { return CopyOf(rival) != nullptr; }));
    Play(0.5);  // the copy starts and the local cat streams where it is
  }

  int32_t LocalIndex() const { return Local()->ViewIndex(); }
  int32_t LocalActor() const { return game::OnlineService::Client().LocalActor(); }

  net::testing::TestClient* host = nullptr;
  net::ViewId rival;
  engine::Vector3 rivalAt;
};

// Every client plays a rival's bite, but only the biter's own client sends the damage: the
// copy here sends nothing, and the local cat's own bite sends one message with a quarter of its
// attack, which the server lets through.
TEST_F(NetworkCharacterTest, OnlyTheBitersOwnClientSendsTheDamage) {
  StartWithRival();
  host->client.SendMessage(rival, "StartAttack", net::MessageTarget::kAll, {});
  ASSERT_TRUE(Until([&] { return CopyOf(rival)->player->State() == Constants::kPlayerAttacking; }));
  Play(1.0);
  EXPECT_EQ(Count(*host, "DoDamage"), 0);

  Local()->player->Attack();
  ASSERT_TRUE(Until([&] { return Count(*host, "DoDamage") > 0; }));
  Play(0.5);
  EXPECT_EQ(Count(*host, "DoDamage"), 1);
  EXPECT_EQ(Count(*host, "DoDamage from " + std::to_string(LocalActor())), 1);
  ASSERT_EQ(host->lastArgs.size(), 2u);
  EXPECT_EQ(host->lastArgs[0].AsInt(), game::Controller::GetAttack() / 4);
  EXPECT_EQ(host->lastArgs[1].AsInt(), LocalIndex());
  EXPECT_EQ(server->Stats().TotalRejected(), 0u);
}

// A copy bites and stands as big as its owner's stats say, not as this player's.
TEST_F(NetworkCharacterTest, CopiesBiteAndGrowByTheirOwnersStats) {
  StartWithRival({8.f, 0.f, 0.f}, /*attack=*/200, /*level=*/9);
  game::NetworkCharacter* copy = CopyOf(rival);
  EXPECT_EQ(copy->player->DamageValue(), 200);
  EXPECT_FLOAT_EQ(copy->transform().localScale().x, game::NetworkCharacter::ScaleForLevel(9));
  EXPECT_FLOAT_EQ(game::NetworkCharacter::ScaleForLevel(9), 1.1f);
  EXPECT_FLOAT_EQ(game::NetworkCharacter::ScaleForLevel(40), 1.2f);  // the largest a cat grows
  EXPECT_EQ(Local()->player->DamageValue(), game::Controller::GetAttack());
  EXPECT_FLOAT_EQ(Local()->transform().localScale().x,
                  game::NetworkCharacter::ScaleForLevel(game::Controller::GetLevel()));
}

// The killer's client scores a kill by the victim's health as it was told at the victim's
// creation (100 x 1.5), whatever the victim's message claims.
TEST_F(NetworkCharacterTest, TheKillerScoresByTheVictimsHealth) {
  StartWithRival();
  host->client.SendMessage(rival, "MakePlayerDie", net::MessageTarget::kAll,
                           {net::Value(99999), net::Value(LocalIndex())});
  ASSERT_TRUE(Until([&] { return CopyOf(rival)->player->State() == Constants::kPlayerDead; }));
  EXPECT_EQ(Local()->myScore, 150);
  EXPECT_FALSE(CopyOf(rival)->networkHealth->energyBar->gameObject().activeSelf());
  EXPECT_EQ(OnlineMatchMaker::lastMatch->score, 150);
}

// The last attacker is forgotten when a new match starts and when a creature bites; a cat whose
// last hurt came from a creature dies without anyone scoring, itself included.
TEST_F(NetworkCharacterTest, ACreaturesKillCreditsNobody) {
  OnlineMatchMaker::localPlayerAttackerId = 42;  // left over from a match before
  StartWithRival();
  EXPECT_EQ(OnlineMatchMaker::localPlayerAttackerId, -1);

  host->client.SendMessage(rival, "StartAttack", net::MessageTarget::kAll, {});
  host->client.SendMessage(Local()->view->viewId, "DoDamage", net::MessageTarget::kAllViaServer,
                           {net::Value(20), net::Value(static_cast<int32_t>(rival.index))});
  ASSERT_TRUE(Until([&] { return OnlineMatchMaker::localPlayerAttackerId >= 0; }));
  EXPECT_EQ(OnlineMatchMaker::localPlayerAttackerId, static_cast<int32_t>(rival.index));
  const float afterBite = session->survival->health.value();
  EXPECT_FLOAT_EQ(afterBite, static_cast<float>(game::Controller::GetStrength() - 20));

  Local()->CreatureHit(30);
  ASSERT_TRUE(Until([&] { return OnlineMatchMaker::localPlayerAttackerId == -1; }));
  EXPECT_FLOAT_EQ(session->survival->health.value(), afterBite - 15.f);

  session->survival->health.Decrement(100000.f);
  ASSERT_TRUE(Until([&] { return Count(*host, "MakePlayerDie") > 0; }));
  EXPECT_EQ(host->lastArgs[1].AsInt(), -1);  // nobody to credit
  EXPECT_EQ(Local()->myScore, 0);
  EXPECT_EQ(matchMaker->won, std::optional<bool>(false));
}

// Whoever steers a cat follows its owner, on every change of owner, not only at creation.
TEST_F(NetworkCharacterTest, ControlFollowsEveryChangeOfOwner) {
  StartWithRival();
  game::NetworkCharacter* copy = CopyOf(rival);
  EXPECT_FALSE(copy->player->isControllable);
  EXPECT_TRUE(copy->GetComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_EQ(copy->gameObject().layer, game::layers::kOnlineEnemy);

  game::NetworkView* view = Local()->view.Get();
  view->SetOwner(host->client.LocalActor(), false);
  EXPECT_FALSE(Local()->player->isControllable);
  EXPECT_TRUE(Local()->GetComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_EQ(Local()->gameObject().layer, game::layers::kOnlineEnemy);
  view->SetOwner(LocalActor(), true);
  EXPECT_TRUE(Local()->player->isControllable);
  EXPECT_FALSE(Local()->GetComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_EQ(Local()->gameObject().layer, game::layers::kPlayer);
}

// The bar over a copy turns yellow at 30 health, red at 10 and goes at 0; it never turns back.
TEST_F(NetworkCharacterTest, TheCopysBarWarnsByAbsoluteHealth) {
  StartWithRival();
  game::NetworkCharacter* copy = CopyOf(rival);
  engine::BarWidget* bar = copy->networkHealth->energyBar.Get();
  const engine::Color start = bar->color;
  struct Step {
    float health;
    engine::Color color;
    bool shown;
  };
  const Step steps[] = {{35.f, start, true},
                        {30.f, engine::Color::yellow, true},
                        {25.f, engine::Color::yellow, true},
                        {35.f, engine::Color::yellow, true},  // no way back
                        {10.f, engine::Color::red, true},
                        {0.f, engine::Color::red, false}};
  for (const Step& step : steps) {
    StreamBotCat(*host, rival, rivalAt, step.health);
    ASSERT_TRUE(Until([&] { return copy->streamedHealth == step.health; })) << step.health;
    EXPECT_TRUE(bar->color == step.color) << step.health;
    EXPECT_EQ(bar->gameObject().activeSelf(), step.shown) << step.health;
    EXPECT_FLOAT_EQ(bar->value(), step.health);
  }
}

// A copy stands where it was made until its owner's camera introduction is over, then eases
// towards the stream.
TEST_F(NetworkCharacterTest, ACopyFollowsTheStreamOnceItsOwnerIsReleased) {
  StartWithRival({10.f, 0.f, 0.f});
  game::NetworkCharacter* copy = CopyOf(rival);
  const engine::Vector3 away = rivalAt + engine::Vector3{0.f, 0.f, 6.f};
  StreamBotCat(*host, rival, away);
  Play(1.0);
  EXPECT_LT((copy->transform().position() - rivalAt).magnitude(), 0.01f);
  host->client.SendMessage(rival, "EnableTransformUpdate", net::MessageTarget::kAllViaServer, {});
  ASSERT_TRUE(Until([&] { return copy->canUpdateTransform; }));
  Play(2.0);
  EXPECT_LT((copy->transform().position() - away).magnitude(), 0.2f);
}

}  // namespace
}  // namespace game_test
