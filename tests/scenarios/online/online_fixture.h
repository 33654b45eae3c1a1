#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/online/network_character.h"
#include "game/online/network_view.h"
#include "game/online/online_match_maker.h"
#include "game/online/online_service.h"
#include "tests/net/net_fixture.h"
#include "tests/support/session_fixture.h"

namespace game_test {

/// The real game scene as one player of a room on an in-process room server; the other players
/// are bare room clients the test drives (a runtime is one per process, and a bare client is
/// also what a modified game would be).
class OnlineSessionTest : public SessionTest {
 protected:
  void SetUp() override {
    // The harness steps game time faster than the wall clock, and the game streams by game
    // time, so a client here sends several times a real player's messages per real second.
    net::RoomServerConfig config;
    config.messagesPerSecond *= 10.0;
    config.bytesPerSecond *= 10.0;
    AdjustServer(config);
    server = net::testing::StartServer(config);
    ASSERT_TRUE(server);
    game::OnlineSettings settings;
    settings.host = "127.0.0.1";
    settings.port = server->Port();
    settings.localServer = false;
    AdjustSettings(settings);
    game::OnlineService::Configure(settings);
    SessionTest::SetUp();
    matchMaker = game::OnlineMatchMaker::SharedInstance();
    ASSERT_NE(matchMaker, nullptr);
  }

  /// The in-process server's settings; a test may change them.
  virtual void AdjustServer(net::RoomServerConfig& /*config*/) {}
  /// Where the game looks for its server; a test may point it elsewhere.
  virtual void AdjustSettings(game::OnlineSettings& /*settings*/) {}

  void TearDown() override {
    bots.clear();
    game::OnlineService::Reset();
    SessionTest::TearDown();
    server.reset();
  }

  /// A bot in the game's version, so it shares rooms with the game.
  net::testing::TestClient& Bot() {
    bots.push_back(std::make_unique<net::testing::TestClient>(game::kGameVersion));
    return *bots.back();
  }

  void ServiceBots() {
    for (auto& bot : bots) bot->client.Service();
  }

  /// Steps the game a frame at a time, servicing the bots, until `done` or `seconds` of real
  /// time pass.
  bool Until(const std::function<bool()>& done, double seconds = 5.0) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    while (std::chrono::steady_clock::now() < deadline) {
      harness.Step();
      ServiceBots();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  /// Runs game frames for `gameSeconds` of the harness's time, servicing the bots.
  void Play(double gameSeconds) {
    const int frames = static_cast<int>(gameSeconds * 60.0);
    for (int i = 0; i < frames; ++i) {
      harness.Step();
      ServiceBots();
      if (i % 8 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  bool Connect(net::testing::TestClient& bot) {
    if (!bot.client.Connect("127.0.0.1", server->Port())) return false;
    return Until([&] { return bot.client.IsConnectedAndReady(); });
  }

  /// The bot makes a room of `maxPlayers` (it becomes the master).
  bool CreateRoom(net::testing::TestClient& bot, uint8_t maxPlayers) {
    if (!Connect(bot)) return false;
    bot.client.CreateRoom(net::RoomOptions{maxPlayers});
    return Until([&] { return bot.client.InRoom(); });
  }

  bool JoinRandom(net::testing::TestClient& bot) {
    if (!Connect(bot)) return false;
    bot.client.JoinRandomRoom();
    return Until([&] { return bot.client.InRoom(); });
  }

  /// Online pressed on the start menu, as a player would.
  void PressOnline() {
    harness.Advance(0.6);  // behind the start menu
    ASSERT_TRUE(harness.PressWidget("onlineGameButton"));
  }

  bool InMatch() const { return matchMaker->isGameInProgress && matchMaker->localCharacter; }

  game::NetworkCharacter* Local() const { return matchMaker->localCharacter.Get(); }

  /// The bot's cat: health 100, attack `attack`, level `level`.
  net::ViewId SpawnBotCat(net::testing::TestClient& bot, engine::Vector3 at, int32_t attack = 70,
                          int32_t level = 1, const std::string& name = "Rival") {
    return bot.client.Instantiate(
        "Player", {at.x, at.y, at.z}, {}, 0,
        game::NetworkCharacter::InstantiationData(2, 1, 100, name, attack, level));
  }

  void StreamBotCat(net::testing::TestClient& bot, net::ViewId id, engine::Vector3 at,
                    float health = 100.f) {
    // The game's frame: pose, the two animator speeds in hundredths, the health in points.
    bot.client.SendState(
        id, {net::Value(net::Pose{net::Vec3{at.x, at.y, at.z}, net::Quat{}}), net::Value(0),
             net::Value(0), net::Value(static_cast<int32_t>(std::ceil(health)))});
  }

  /// This client's copy of the view `id`.
  game::NetworkCharacter* CopyOf(net::ViewId id) const {
    return matchMaker->FindCharacter(static_cast<int32_t>(id.index));
  }

  int Count(const net::testing::TestClient& bot, const std::string& message) const {
    int n = 0;
    for (const auto& m : bot.messages) n += m.rfind(message, 0) == 0 ? 1 : 0;
    return n;
  }

  std::unique_ptr<net::RoomServer> server;
  std::vector<std::unique_ptr<net::testing::TestClient>> bots;
  game::OnlineMatchMaker* matchMaker = nullptr;
};

}  // namespace game_test
