#include "game/online/network_enemy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/math/random.h"
#include "engine/physics/rigidbody.h"
#include "game/core/constants.h"
#include "game/core/controller.h"
#include "game/creatures/enemy.h"
#include "game/online/creature_pose.h"
#include "game/online/network_enemy_generator.h"
#include "game/player/vel_player.h"
#include "tests/scenarios/online/online_fixture.h"

namespace game_test {
namespace {

using game::Constants;
using game::NetworkEnemy;
using game::NetworkEnemyGenerator;

class NetworkEnemyTest : public OnlineSessionTest {
 protected:
  std::vector<NetworkEnemy*> Creatures() const {
    return NetworkEnemy::All(engine::Runtime::Get().scene());
  }

  NetworkEnemy* CreatureOf(net::ViewId id) const {
    for (NetworkEnemy* c : Creatures()) {
      if (c->view->viewId == id) return c;
    }
    return nullptr;
  }

  /// The game makes the room and is its master; `others` bots join and the match starts.
  void StartAsMaster(int others) {
    PressOnline();
    ASSERT_TRUE(Until([&] { return game::OnlineService::Client().IsMasterClient(); }));
    for (int i = 0; i < others; ++i) {
      auto& bot = Bot();
      ASSERT_TRUE(JoinRandom(bot));
    }
    ASSERT_TRUE(Until([&] { return InMatch(); }, 40.0));
    ASSERT_TRUE(Until([&] {
      if (Creatures().empty()) return false;
      for (auto& bot : bots) {
        if (CreatureViews(*bot).size() != Creatures().size()) return false;
      }
      return true;
    }));
    Play(1.5);  // the creatures settle and stream
    for (auto& bot : bots) {
      cats.push_back(
          SpawnBotCat(*bot, Local()->transform().position() + engine::Vector3{30.f, 0.f, 0.f}));
      StreamBotCat(*bot, cats.back(),
                   Local()->transform().position() + engine::Vector3{30.f, 0.f, 0.f});
    }
    ASSERT_TRUE(Until([&] {
      return std::all_of(cats.begin(), cats.end(), [&](net::ViewId id) { return CopyOf(id); });
    }));
  }

  /// The creature views a bot has, with the last frame it got of each.
  std::map<uint32_t, game::CreaturePose> CreatureViews(const net::testing::TestClient& bot) const {
    std::map<uint32_t, game::CreaturePose> out;
    for (net::ViewId id : bot.client.Views()) {
      const net::ViewRecord* record = bot.client.FindView(id);
      if (!record || !NetworkEnemyGenerator::IsCreatureTemplate(record->templateName)) continue;
      game::CreaturePose pose;
      pose.position = {record->position.x, record->position.y, record->position.z};
      out[id.index] = pose;
    }
    for (const auto& frame : bot.states) {
      auto it = out.find(frame.id.index);
      if (it != out.end()) game::ReadCreaturePose(frame.values, it->second);
    }
    return out;
  }

  /// The weakest creature this client has, alive.
  NetworkEnemy* Weakest() const {
    NetworkEnemy* weakest = nullptr;
    for (NetworkEnemy* c : Creatures()) {
      if (c->IsAlive() && (!weakest || c->enemy->health < weakest->enemy->health)) weakest = c;
    }
    return weakest;
  }

  /// The room counts its interval between two transfers of a view in real time.
  void PastTransferInterval() {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    Play(0.1);
  }

  int32_t LocalIndex() const { return Local()->ViewIndex(); }
  int32_t LocalActor() const { return game::OnlineService::Client().LocalActor(); }
  int32_t Index(net::ViewId id) const { return static_cast<int32_t>(id.index); }

  std::vector<net::ViewId> cats;  // the bots' cats, in bot order
};

// The master fills the room: giants first at their points, then normal creatures of the
// numbered kinds at half of the free spots, distinct ones; a spot already taken is skipped.
TEST_F(NetworkEnemyTest, TheMastersPlanTakesHalfTheFreeSpots) {
  auto* generator = matchMaker->GetComponent<NetworkEnemyGenerator>();
  ASSERT_NE(generator, nullptr);
  ASSERT_EQ(generator->giantSpawnPoints.size(), 2u);
  engine::Transform* spots = generator->normalSpots.Get();
  ASSERT_NE(spots, nullptr);
  const int32_t n = spots->childCount();
  spots->GetChild(0)->gameObject().SetActive(true);
  spots->GetChild(1)->gameObject().SetActive(true);
  engine::Random rng(7);
  const auto plan = generator->Plan(rng);
  ASSERT_GE(plan.size(), 2u);
  EXPECT_EQ(plan[0].templateName, "GiantBosses/Giant_1");
  EXPECT_EQ(plan[1].templateName, "GiantBosses/Giant_2");
  std::set<engine::Transform*> used;
  for (size_t i = 2; i < plan.size(); ++i) {
    const std::string& name = plan[i].templateName;
    ASSERT_TRUE(name.starts_with("NormalEnemies/Enemy_")) << name;
    const int k = std::stoi(name.substr(std::string("NormalEnemies/Enemy_").size()));
    EXPECT_GE(k, 1);
    EXPECT_LE(k, generator->maxNormalEnemies);
    EXPECT_FALSE(plan[i].spot->gameObject().activeSelf());
    EXPECT_TRUE(used.insert(plan[i].spot).second) << "a spot used twice";
  }
  EXPECT_LE(static_cast<int32_t>(plan.size() - 2), n / 2);
  EXPECT_TRUE(NetworkEnemyGenerator::IsCreatureTemplate("NormalEnemies/Enemy_5"));
  EXPECT_FALSE(NetworkEnemyGenerator::IsCreatureTemplate("Player"));
}

// Two clients: every creature the master made reaches the other client, streamed where the
// master has it; a creature the other client takes over is followed here, and once it stands
// the copy stands where it does.
TEST_F(NetworkEnemyTest, TwoClientsSeeTheCreaturesAtTheSamePoses) {
  StartAsMaster(1);
  auto& bot = *bots[0];
  const auto theirs = CreatureViews(bot);
  ASSERT_EQ(theirs.size(), Creatures().size());
  ASSERT_GE(Creatures().size(), 3u);
  for (NetworkEnemy* c : Creatures()) {
    EXPECT_TRUE(c->IsMine());
    EXPECT_TRUE(c->enemy->isControllable);
    const auto it = theirs.find(c->view->viewId.index);
    ASSERT_NE(it, theirs.end());
    // The last frame is at most a stream interval and a frame or two old: the creature has
    // gone no further than its top speed takes it in that time (300 is 6 units a second).
    const float topSpeed = static_cast<float>(c->enemy->speed) / 50.f;
    const float bound = topSpeed * (NetworkEnemy::kStreamInterval + 3.f / 60.f) * 1.5f + 0.05f;
    EXPECT_LT(engine::Vector3::Distance(it->second.position, c->transform().position()), bound)
        << c->gameObject().name;
    EXPECT_EQ(it->second.health, c->enemy->health);
  }

  NetworkEnemy* taken = Creatures().front();
  const net::ViewId id = taken->view->viewId;
  bot.client.RequestOwnership(id);
  ASSERT_TRUE(Until([&] { return !taken->IsMine(); }));
  EXPECT_FALSE(taken->enemy->isControllable);
  engine::Vector3 at = taken->transform().position();
  const engine::Vector3 step{0.08f, 0.f, 0.05f};  // ~5.7 units a second at 60 frames
  float worstLag = 0.f;
  for (int frame = 0; frame < 120; ++frame) {
    at += step;
    if (frame % 6 == 0) {
      bot.client.SendState(id, game::WriteCreaturePose({at, engine::Quaternion::identity,
                                                        taken->enemy->health, false}));
    }
    harness.Step();
    ServiceBots();
    if (frame > 60)
      worstLag = std::max(worstLag, engine::Vector3::Distance(taken->transform().position(), at));
  }
  // Following at five times the gap a second trails a steady walker by about a fifth of a
  // second's walk, plus a frame interval and the way through the room.
  EXPECT_LT(worstLag, 5.7f * (1.f / NetworkEnemy::kFollowRate + 0.2f) + 0.5f);
  bot.client.SendState(
      id, game::WriteCreaturePose({at, engine::Quaternion::identity, taken->enemy->health, false}));
  Play(2.0);
  EXPECT_LT(engine::Vector3::Distance(taken->transform().position(), at), 0.05f);
  EXPECT_TRUE(taken->GetComponent<engine::Rigidbody>()->isKinematic());
}

// Four clients: a kill by one is a kill everywhere, and only the killer's client is paid, once.
TEST_F(NetworkEnemyTest, FourClientsAgreeOnAKillThatPaysOnce) {
  StartAsMaster(3);
  auto& killer = *bots[0];
  // The first bot takes a creature over and kills it.
  NetworkEnemy* theirKill = Weakest();
  ASSERT_NE(theirKill, nullptr);
  const net::ViewId theirs = theirKill->view->viewId;
  killer.client.RequestOwnership(theirs);
  ASSERT_TRUE(Until([&] { return !theirKill->IsMine(); }));
  const int32_t currencyBefore = game::Controller::GetCurrency();
  killer.client.SendMessage(theirs, NetworkEnemy::kApplyEnemyDamage, net::MessageTarget::kAll,
                            {net::Value(theirKill->enemy->health), net::Value(Index(cats[0]))});
  ASSERT_TRUE(Until([&] { return !theirKill->IsAlive(); }));
  EXPECT_EQ(theirKill->rewardsPaid, 0);
  EXPECT_EQ(Local()->myScore, 0);
  EXPECT_EQ(game::Controller::GetCurrency(), currencyBefore);

  // This client's cat kills another; the hit goes through the room once and pays here once.
  NetworkEnemy* ourKill = Weakest();
  ASSERT_NE(ourKill, nullptr);
  ASSERT_TRUE(ourKill->IsMine());
  const int32_t reward = ourKill->enemy->rewardValue;
  const int32_t health = ourKill->enemy->health;
  ASSERT_LE(health, NetworkEnemy::DamageCap(game::Controller::GetAttack()));
  // Two bites that each kill, the second sent before the first came back through the room.
  ourKill->enemy->ApplyDamage(health, LocalIndex());
  ourKill->enemy->ApplyDamage(health, LocalIndex());
  ASSERT_TRUE(Until([&] { return !ourKill->IsAlive(); }));
  const std::string fromHere =
      std::string(NetworkEnemy::kApplyEnemyDamage) + " from " + std::to_string(LocalActor());
  ASSERT_TRUE(Until([&] {
    return std::all_of(bots.begin(), bots.end(),
                       [&](const auto& b) { return Count(*b, fromHere) > 0; });
  }));
  Play(1.5);
  for (auto& b : bots) {
    EXPECT_EQ(Count(*b, fromHere), 2);
    // Each has it dead in the stream too, so a client that missed the message would agree.
    EXPECT_LE(CreatureViews(*b).at(ourKill->view->viewId.index).health, 0);
  }
  EXPECT_EQ(ourKill->rewardsPaid, 1);
  EXPECT_EQ(Local()->myScore, reward);
  EXPECT_EQ(game::Controller::GetCurrency(), currencyBefore + reward);
  const std::string fromKiller = std::string(NetworkEnemy::kApplyEnemyDamage) + " from " +
                                 std::to_string(killer.client.LocalActor());
  EXPECT_EQ(Count(*bots[1], fromKiller), 1);
  EXPECT_EQ(Count(*bots[2], fromKiller), 1);
}

// What a copy is told is checked: a hit credited to a cat of another client, naming no cat, or
// below zero is no hit; a hit deals at most the attacker's attack times the strongest spell's
// factor; a provocation naming a cat that is gone is ignored; and a hit after death pays nothing.
TEST_F(NetworkEnemyTest, ACopyChecksTheHitsAndProvocationsItIsTold) {
  StartAsMaster(1);
  auto& bot = *bots[0];
  const int32_t botActor = bot.client.LocalActor();
  NetworkEnemy* c = Creatures().back();
  struct Case {
    int32_t damage;
    int32_t playerId;
    int32_t sender;
    int32_t lost;
    const char* why;
  };
  const int32_t botCat = Index(cats[0]);
  const int32_t cap = NetworkEnemy::DamageCap(70);
  const Case cases[] = {
      {30, botCat, botActor, 30, "the sender's own cat"},
      {5000, botCat, botActor, cap, "capped at the cat's attack times three"},
      {30, botCat, LocalActor(), 0, "credited to a cat the sender does not own"},
      {30, 99999, botActor, 0, "naming no cat"},
      {-30, botCat, botActor, 0, "a hit that heals"},
  };
  for (const Case& k : cases) {
    c->enemy->health = 1000;
    c->ApplyEnemyDamage(k.damage, k.playerId, k.sender);
    EXPECT_EQ(c->enemy->health, 1000 - k.lost) << k.why;
  }
  EXPECT_EQ(cap, 210);

  ASSERT_EQ(c->enemy->State(), Constants::kEnemyIdle);
  c->Provoked(false, 99999);
  EXPECT_EQ(c->enemy->State(), Constants::kEnemyIdle) << "no such cat";
  bot.client.Destroy(cats[0]);
  ASSERT_TRUE(Until([&] { return CopyOf(cats[0]) == nullptr; }));
  c->Provoked(true, botCat);
  EXPECT_EQ(c->enemy->State(), Constants::kEnemyIdle) << "the cat has gone";
  c->Provoked(false, LocalIndex());
  EXPECT_EQ(c->enemy->State(), Constants::kEnemyRunning);

  const int32_t currencyBefore = game::Controller::GetCurrency();
  c->enemy->health = 5;
  c->ApplyEnemyDamage(10, LocalIndex(), LocalActor());
  c->ApplyEnemyDamage(10, LocalIndex(), LocalActor());
  EXPECT_FALSE(c->IsAlive());
  EXPECT_EQ(c->rewardsPaid, 1);
  EXPECT_EQ(Local()->myScore, c->enemy->rewardValue);
  EXPECT_EQ(game::Controller::GetCurrency(), currencyBefore + c->enemy->rewardValue);
}

// A creature moves to the client whose cat provokes or bites it, and back to the master when
// that client leaves; a request on a creature just handed over is turned down by the room.
TEST_F(NetworkEnemyTest, OwnershipMovesToTheFighterAndBackToTheMaster) {
  StartAsMaster(1);
  auto& bot = *bots[0];
  NetworkEnemy* provoked = Creatures()[0];
  NetworkEnemy* bitten = Creatures()[1];
  for (NetworkEnemy* c : {provoked, bitten}) bot.client.RequestOwnership(c->view->viewId);
  ASSERT_TRUE(Until([&] { return !provoked->IsMine() && !bitten->IsMine(); }));
  EXPECT_FALSE(provoked->enemy->isControllable);
  PastTransferInterval();

  // Provoked by this client's cat: it asks for the creature, and once it has it, says so.
  provoked->enemy->Provoked(*Local()->player.Get(), false);
  const std::string provokedHere =
      std::string(NetworkEnemy::kProvoked) + " from " + std::to_string(LocalActor());
  ASSERT_TRUE(Until([&] { return Count(bot, provokedHere) > 0; }));
  EXPECT_TRUE(provoked->IsMine());
  EXPECT_TRUE(provoked->enemy->isControllable);
  EXPECT_EQ(bot.lastArgs.size(), 2u);
  EXPECT_EQ(net::IntAt(bot.lastArgs, 1), LocalIndex());

  // Bitten by this client's cat: the hit waits for the creature and then lands, once.
  PastTransferInterval();
  const int32_t before = bitten->enemy->health;
  bitten->enemy->ApplyDamage(7, LocalIndex());
  const std::string hitHere =
      std::string(NetworkEnemy::kApplyEnemyDamage) + " from " + std::to_string(LocalActor());
  ASSERT_TRUE(Until([&] { return Count(bot, hitHere) > 0 && bitten->enemy->health < before; }));
  EXPECT_TRUE(bitten->IsMine());
  EXPECT_EQ(bitten->enemy->health, before - 7);

  // Taken straight back: too soon for the room.
  const uint64_t refusedBefore = server->Stats().Rejected(net::RejectReason::kOwnershipRateLimited);
  bot.client.RequestOwnership(bitten->view->viewId);
  Play(0.3);
  EXPECT_TRUE(bitten->IsMine());
  EXPECT_EQ(server->Stats().Rejected(net::RejectReason::kOwnershipRateLimited), refusedBefore + 1);

  // A client asks at most once per interval, however often its cat is near.
  const int32_t asked = provoked->ownershipRequests;
  PastTransferInterval();
  bot.client.RequestOwnership(provoked->view->viewId);
  ASSERT_TRUE(Until([&] { return !provoked->IsMine(); }));
  provoked->CheckAndRequestOwnership();
  provoked->CheckAndRequestOwnership();
  EXPECT_EQ(provoked->ownershipRequests, asked + 1);

  // The bot goes: what it held is the master's again, and moves here.
  PastTransferInterval();
  bot.client.RequestOwnership(bitten->view->viewId);
  ASSERT_TRUE(Until([&] { return !bitten->IsMine(); }));
  bot.client.LeaveRoom();
  ASSERT_TRUE(Until([&] { return bitten->IsMine() && provoked->IsMine(); }));
  EXPECT_TRUE(bitten->enemy->isControllable);
}

// A player who comes into a room mid-match sees its creatures where, and as, the room has
// them: a living one where it stands now with the health it has, a dead one dead, an eaten one
// gone; the match's start does not clear them away.
TEST_F(NetworkEnemyTest, ALateJoinerSeesTheLiveCreaturesWhereTheyAre) {
  auto& host = Bot();
  ASSERT_TRUE(CreateRoom(host, 2));
  const auto make = [&](const char* name, engine::Vector3 at, int32_t health, bool eaten) {
    const net::ViewId id = host.client.InstantiateRoomObject(name, {at.x, 80.f, at.z}, {}, 0, {});
    host.client.SendState(
        id, game::WriteCreaturePose({at, engine::Quaternion::identity, health, eaten}));
    return id;
  };
  const net::ViewId alive = make("NormalEnemies/Enemy_4", {20.f, 12.f, 35.f}, 17, false);
  const net::ViewId dead = make("NormalEnemies/Enemy_2", {-25.f, 11.f, 30.f}, 0, false);
  const net::ViewId eaten = make("GiantBosses/Giant_1", {30.f, 10.f, -40.f}, 0, true);
  Play(0.3);
  PressOnline();
  ASSERT_TRUE(Until(
      [&] { return InMatch() && CreatureOf(alive) && CreatureOf(dead) && CreatureOf(eaten); }));
  Play(0.5);
  NetworkEnemy* a = CreatureOf(alive);
  ASSERT_NE(a, nullptr);
  EXPECT_NEAR(a->transform().position().x, 20.f, 0.05f);
  EXPECT_NEAR(a->transform().position().y, 12.f, 0.05f);
  EXPECT_NEAR(a->transform().position().z, 35.f, 0.05f);
  EXPECT_TRUE(a->IsAlive());
  EXPECT_EQ(a->enemy->health, 17);
  EXPECT_FALSE(a->IsMine());
  EXPECT_FALSE(a->enemy->isControllable);
  ASSERT_NE(CreatureOf(dead), nullptr);
  EXPECT_EQ(CreatureOf(dead)->enemy->State(), Constants::kEnemyDead);
  ASSERT_NE(CreatureOf(eaten), nullptr);
  EXPECT_EQ(CreatureOf(eaten)->enemy->State(), Constants::kEnemyEaten);
  EXPECT_FALSE(CreatureOf(eaten)->gameObject().activeSelf());
  EXPECT_EQ(Local()->myScore, 0);
  // The giant is its kind grown: bigger, and harder to kill.
  EXPECT_GT(CreatureOf(eaten)->transform().localScale().x, 2.f);
}

}  // namespace
}  // namespace game_test
