// A long online match on a bad network: the game, played by the online autopilot as the room's
// master, and three bots that keep taking its creatures over and biting them, all over links
// with 100 +- 50 ms of latency and 5 to 10 % loss. The game runs faster than the wall clock.
// Nothing may log an error, no reliable message may be lost or doubled, and at the end every
// client has the same creatures alive.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "autopilot/online_autopilot.h"
#include "autopilot/session_runner.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/math/random.h"
#include "game/core/game_controller.h"
#include "game/creatures/enemy.h"
#include "game/online/creature_pose.h"
#include "game/online/network_character.h"
#include "game/online/network_enemy.h"
#include "game/online/network_enemy_generator.h"
#include "game/online/network_view.h"
#include "game/online/online_match_maker.h"
#include "game/online/online_service.h"
#include "game/player/survival_meters.h"
#include "tests/net/net_fixture.h"
#include "tests/support/session_fixture.h"

namespace {

using game::NetworkEnemy;
using Clock = std::chrono::steady_clock;

constexpr double kPlaySeconds = 45.0;   // wall seconds of the match
constexpr double kSettleSeconds = 4.0;  // wall seconds with nobody acting, before the count
constexpr int32_t kBotAttack = 70;      // every bot cat's attack
constexpr int32_t kBotBite = kBotAttack / 4;
// Game seconds per wall second. The room's rate limits are counted in wall time, as a real
// client's sends are; a game much faster than that would send more than a person's could.
constexpr double kSpeedUp = 2.5;

/// A client of the room that fights the creatures without a game: it keeps its own account of
/// each creature's health from the room's messages and the owners' streams, takes creatures
/// over at random and bites them with its cat, numbering its bites so that the others can tell
/// a lost or doubled message.
struct CreatureBot {
  CreatureBot(uint64_t seed, net::TransportSettings transport)
      : client(game::kGameVersion, transport), rng(seed) {
    client.client.SetViewSpawner([this](const net::ViewRecord& v, bool) {
      client.client.SetViewHandlers(
          v.id, net::ViewHandlers{
                    [this](const net::ReceivedMessage& m) { OnMessage(m); },
                    [this, id = v.id](const net::ValueList& s, int32_t) { OnState(id, s); }});
      if (game::NetworkEnemyGenerator::IsCreatureTemplate(v.templateName)) {
        Creature& c = creatures[v.id.index];
        c.id = v.id;
        if (v.hasState) OnState(v.id, v.state);
      }
    });
  }

  struct Creature {
    net::ViewId id;
    bool known = false;  // a frame with its health has come
    int32_t health = 0;
    bool removed = false;
    bool streamedDead = false;
    game::CreaturePose pose;
    bool Alive() const { return known && health > 0 && !removed && !streamedDead; }
  };

  void OnState(net::ViewId id, const net::ValueList& state) {
    auto it = creatures.find(id.index);
    if (it == creatures.end()) return;
    Creature& c = it->second;
    if (!game::ReadCreaturePose(state, c.pose)) return;
    if (!c.known) {
      c.known = true;
      c.health = c.pose.health;
    }
    if (c.pose.health <= 0) c.streamedDead = true;
  }

  void OnMessage(const net::ReceivedMessage& m) {
    auto it = creatures.find(m.viewId.index);
    if (it == creatures.end()) return;
    Creature& c = it->second;
    if (m.name == NetworkEnemy::kApplyEnemyDamage) {
      const int32_t damage = net::IntAt(m.args, 0);
      if (damage > 0 && c.known) c.health -= std::min(damage, NetworkEnemy::DamageCap(kBotAttack));
      if (m.args.size() > 2) {
        // A bot's numbered bite, as the room passed it on (it turns down a bite sent just as
        // the creature was handed over): never twice, never out of order.
        int32_t& last = lastSeq[m.sender];
        const int32_t seq = net::IntAt(m.args, 2);
        if (seq <= last) ++outOfSequence;
        last = seq;
        ++received[m.sender];
      }
    } else if (m.name == NetworkEnemy::kRemoveEnemy) {
      c.removed = true;
    }
  }

  /// One decision: take a living creature over now and then, bite the ones it holds.
  void Act() {
    std::vector<Creature*> living;
    for (auto& [index, c] : creatures) {
      if (c.Alive()) living.push_back(&c);
    }
    if (living.empty()) return;
    Creature& pick = *living[static_cast<size_t>(rng.Range(0, static_cast<int>(living.size())))];
    if (!client.client.IsMine(pick.id)) {
      client.client.RequestOwnership(pick.id);
      return;
    }
    // Held: the owner streams it where it stands, and bites it.
    pick.pose.health = pick.health;
    client.client.SendState(pick.id, game::WriteCreaturePose(pick.pose));
    client.client.SendMessage(
        pick.id, NetworkEnemy::kApplyEnemyDamage, net::MessageTarget::kAllViaServer,
        {net::Value(kBotBite), net::Value(static_cast<int32_t>(cat.index)), net::Value(++sent)});
  }

  net::testing::TestClient client;
  engine::Random rng;
  net::ViewId cat;
  std::map<uint32_t, Creature> creatures;
  std::map<int32_t, int32_t> lastSeq;   // by sender
  std::map<int32_t, int32_t> received;  // numbered bites by sender, its own included
  int32_t sent = 0;
  int outOfSequence = 0;
};

class OnlineCreaturesSoakTest : public game_test::SessionTest {
 protected:
  void SetUp() override {
    net::RoomServerConfig config;
    config.impairment = net::ImpairmentSettings{0, 0, 0.03f, 5};
    server = net::testing::StartServer(config);
    ASSERT_TRUE(server);
    game::OnlineSettings settings;
    settings.host = "127.0.0.1";
    settings.port = server->Port();
    settings.localServer = false;
    settings.transport.impairment = net::ImpairmentSettings{100, 50, 0.07f, 21};
    game::OnlineService::Configure(settings);
    SessionTest::SetUp();
    errors = engine::Log::ErrorCount();
    autopilot::OnlineAutopilot::Options options;
    options.seed = 3;
    runner.SetInputSource(std::make_unique<autopilot::OnlineAutopilot>(options));
  }

  void TearDown() override {
    bots.clear();
    game::OnlineService::Reset();
    SessionTest::TearDown();
    server.reset();
  }

  void Frame(bool botsAct) {
    const double gameSeconds = static_cast<double>(runner.frames()) * runner.frameSeconds();
    const double due = std::chrono::duration<double>(Clock::now() - started).count() * kSpeedUp;
    if (gameSeconds > due) {
      std::this_thread::sleep_for(std::chrono::duration<double>((gameSeconds - due) / kSpeedUp));
    }
    runner.Frame();
    // The game's cat is kept alive: the match runs its whole length whatever bites it.
    if (session->survival) session->survival->health.Refill();
    for (auto& bot : bots) {
      bot->client.client.Service();
      if (botsAct && bot->rng.Value() < 0.02f) bot->Act();
    }
  }

  /// Frames until `done` or `seconds` of wall time.
  bool Until(const std::function<bool()>& done, double seconds, bool botsAct = false) {
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(seconds));
    while (Clock::now() < deadline) {
      Frame(botsAct);
      if (done()) return true;
    }
    return done();
  }

  std::unique_ptr<net::RoomServer> server;
  std::vector<std::unique_ptr<CreatureBot>> bots;
  autopilot::SessionRunner runner{harness.runtime(), {}};
  Clock::time_point started = Clock::now();
  int errors = 0;
};

TEST_F(OnlineCreaturesSoakTest, FourClientsOnABadNetworkAgreeOnTheLivingCreatures) {
  // The game's autopilot presses Online first and makes the room.
  ASSERT_TRUE(Until([] { return game::OnlineService::Client().IsMasterClient(); }, 20.0));
  const float losses[] = {0.05f, 0.08f, 0.1f};
  for (int i = 0; i < 3; ++i) {
    net::TransportSettings link;
    link.impairment = net::ImpairmentSettings{100, 50, losses[i], static_cast<uint32_t>(31 + i)};
    bots.push_back(std::make_unique<CreatureBot>(101 + i, link));
    CreatureBot& bot = *bots.back();
    ASSERT_TRUE(bot.client.client.Connect("127.0.0.1", server->Port()));
    ASSERT_TRUE(Until([&] { return bot.client.client.IsConnectedAndReady(); }, 20.0));
    bot.client.client.JoinRandomRoom();
    ASSERT_TRUE(Until([&] { return bot.client.client.InRoom(); }, 20.0));
  }
  game::OnlineMatchMaker* matchMaker = game::OnlineMatchMaker::SharedInstance();
  ASSERT_TRUE(Until([&] { return matchMaker->isGameInProgress; }, 30.0));
  // Each bot's cat stands far from the game's, where the autopilot leaves it be for creatures.
  for (size_t i = 0; i < bots.size(); ++i) {
    CreatureBot& bot = *bots[i];
    const net::Vec3 at{-200.f + 20.f * static_cast<float>(i), 30.f, 200.f};
    bot.cat = bot.client.client.Instantiate(
        "Player", at, {}, 0,
        game::NetworkCharacter::InstantiationData(1, 1, 100000, "Bot", kBotAttack, 1));
    bot.client.client.SendState(bot.cat, {net::Value(at), net::Value(net::Quat{}), net::Value(0.f),
                                          net::Value(0.f), net::Value(100000.f)});
  }
  ASSERT_TRUE(Until(
      [&] {
        for (auto& bot : bots) {
          if (bot->creatures.empty()) return false;
          for (auto& [index, c] : bot->creatures) {
            if (!c.known) return false;
          }
        }
        return true;
      },
      30.0));
  const size_t made = bots[0]->creatures.size();
  ASSERT_GE(made, 3u);

  Until([] { return false; }, kPlaySeconds, /*botsAct=*/true);
  // Nobody acts any more; what is under way arrives.
  Until([] { return false; }, kSettleSeconds);
  ASSERT_TRUE(matchMaker->isGameInProgress) << "the match ended early";

  std::set<uint32_t> livingHere;
  std::map<uint32_t, int32_t> healthHere;
  for (NetworkEnemy* c : NetworkEnemy::All(engine::Runtime::Get().scene())) {
    if (c->IsAlive()) livingHere.insert(c->view->viewId.index);
    healthHere[c->view->viewId.index] = c->enemy->health;
  }
  int32_t bites = 0;
  for (auto& bot : bots) {
    std::set<uint32_t> living;
    for (auto& [index, c] : bot->creatures) {
      if (!c.Alive()) continue;
      living.insert(index);
      // Every bite reached the game as it reached the bots.
      EXPECT_EQ(c.health, healthHere[index]) << "creature " << index;
    }
    EXPECT_EQ(living, livingHere);
    EXPECT_EQ(bot->outOfSequence, 0);
    EXPECT_EQ(bot->creatures.size(), made);
    bites += bot->sent;
  }
  // Every bot heard the same bites of each bot, the sender itself among them: nothing the room
  // passed on was lost on the way.
  for (auto& sender : bots) {
    const int32_t actor = sender->client.client.LocalActor();
    for (auto& bot : bots) {
      EXPECT_EQ(bot->received[actor], sender->received[actor]);
      EXPECT_EQ(bot->lastSeq[actor], sender->lastSeq[actor]);
    }
    EXPECT_GT(sender->received[actor], 0);
    EXPECT_LE(sender->received[actor], sender->sent);
  }
  EXPECT_GT(bites, 50) << "the bots hardly fought";
  EXPECT_LT(livingHere.size(), made) << "nothing died";
  EXPECT_EQ(engine::Log::ErrorCount(), errors);
}

}  // namespace
