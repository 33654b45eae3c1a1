#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/kits/bar_widget.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/core/constants.h"
#include "game/core/controller.h"
#include "game/core/player_spawn_point.h"
#include "game/core/scene_contract.h"
#include "game/online/match_maker_popup.h"
#include "game/online/network_health.h"
#include "game/player/survival_meters.h"
#include "tests/scenarios/online/online_fixture.h"

namespace game_test {
namespace {

using game::Constants;
using game::OnlineMatchMaker;

TEST(MatchMakerRules, RoomSizeIsClampedToTwoAndTheSpawnPoints) {
  struct Case {
    int32_t configured;
    size_t spawnPoints;
    int32_t expected;
  };
  const Case cases[] = {
      {0, 4, 4},    // before the first remote-settings fetch: the default
      {0, 3, 3},    // the default, but only three places to enter
      {1, 4, 2},    // a room for one is no match
      {3, 4, 3},    // as configured
      {9, 4, 4},    // more than can enter
      {300, 8, 8},  // more than a byte, too
      {5, 0, 2},    // a scene without spawn points still makes a real room
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OnlineMatchMaker::ClampMaxPlayers(c.configured, c.spawnPoints), c.expected)
        << c.configured << " configured, " << c.spawnPoints << " spawn points";
  }
  EXPECT_EQ(OnlineMatchMaker::SpawnIndex(0, 4), 0u);
  EXPECT_EQ(OnlineMatchMaker::SpawnIndex(3, 4), 3u);
  EXPECT_EQ(OnlineMatchMaker::SpawnIndex(7, 4), 3u);
  EXPECT_EQ(OnlineMatchMaker::SpawnIndex(2, 0), 0u);
}

TEST(MatchMakerRules, WaitingTextAndCountdownLabel) {
  EXPECT_EQ(OnlineMatchMaker::WaitingText(3), "Joined Game. Waiting for 3 more Players!");
  EXPECT_EQ(OnlineMatchMaker::WaitingText(2), "Joined Game. Waiting for 2 more Players!");
  EXPECT_EQ(OnlineMatchMaker::WaitingText(1), "Joined Game. Waiting for 1 more Player!");
  EXPECT_EQ(OnlineMatchMaker::WaitingText(0), "Joined Game. Waiting for 0 more Player!");
  EXPECT_EQ(game::MatchMakerPopup::TimerLabel(14.6f), "Starting Game in 0:14");
  EXPECT_EQ(game::MatchMakerPopup::TimerLabel(15.f), "Starting Game in 0:15");
  EXPECT_EQ(game::MatchMakerPopup::TimerLabel(-0.2f), "Starting Game in 0:00");
}

// Alone, the client finds no room and makes one of four with no countdown; a second player
// starts the countdown from 15 s, a third starts it again, and when it runs out the match
// starts: the room closes and the cat enters carrying its coat, health, name, attack and level.
TEST_F(OnlineSessionTest, JoinsOrCreatesAndCountsDownWhilePlayersGather) {
  PressOnline();
  ASSERT_TRUE(Until([&] {
    return harness.ReadText("matchMakerStatusText").find("Waiting") != std::string::npos;
  }));
  EXPECT_EQ(harness.ReadText("matchMakerStatusText"), "Joined Game. Waiting for 3 more Players!");
  EXPECT_FALSE(harness.IsWidgetVisible("matchMakerTimerText"));
  EXPECT_TRUE(harness.IsWidgetVisible("matchMakerLeaveButton"));
  ASSERT_NE(game::OnlineService::Client().CurrentRoom(), nullptr);
  EXPECT_EQ(game::OnlineService::Client().CurrentRoom()->maxPlayers, 4);

  auto& second = Bot();
  ASSERT_TRUE(JoinRandom(second));
  ASSERT_TRUE(Until([&] { return harness.IsWidgetVisible("matchMakerTimerText"); }));
  EXPECT_EQ(harness.ReadText("matchMakerStatusText"), "Joined Game. Waiting for 2 more Players!");
  EXPECT_GT(matchMaker->matchMakerPopup->time, 14.5f);
  Play(10.0);
  EXPECT_FALSE(InMatch());
  auto& third = Bot();
  ASSERT_TRUE(JoinRandom(third));
  ASSERT_TRUE(Until([&] {
    return harness.ReadText("matchMakerStatusText") == "Joined Game. Waiting for 1 more Player!";
  }));
  EXPECT_GT(matchMaker->matchMakerPopup->time, 14.f);  // started again
  Play(10.0);
  EXPECT_FALSE(InMatch());
  ASSERT_TRUE(Until([&] { return InMatch(); }, 10.0));
  EXPECT_FALSE(harness.IsWidgetVisible("matchMakerPopup"));
  EXPECT_EQ(session->GameState(), Constants::kGameStateStarted);

  ASSERT_TRUE(
      Until([&] { return !second.client.CurrentRoom()->isOpen && !second.spawned.empty(); }));
  const net::ViewRecord* cat = second.client.FindView(second.spawned.front());
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cat->templateName, "Player");
  ASSERT_EQ(cat->data.size(), 6u);
  EXPECT_EQ(net::IntAt(cat->data, 2), game::Controller::GetStrength());
  EXPECT_EQ(net::IntAt(cat->data, 4), game::Controller::GetAttack());
  EXPECT_EQ(net::IntAt(cat->data, 5), game::Controller::GetLevel());
  // The local player has the lowest actor number: the first spawn point.
  const engine::Vector3 spawn = session->spawnPoints[0]->transform().position();
  EXPECT_NEAR(cat->position.x, spawn.x, 0.01f);
  EXPECT_NEAR(cat->position.z, spawn.z, 0.01f);
}

// A room that fills starts at once; the room the client joins is another's (join, not create).
TEST_F(OnlineSessionTest, AFullRoomStartsAtOnce) {
  auto& host = Bot();
  ASSERT_TRUE(CreateRoom(host, 2));
  PressOnline();
  ASSERT_TRUE(Until([&] { return InMatch(); }));
  EXPECT_EQ(game::OnlineService::Client().CurrentRoom()->name, host.client.CurrentRoom()->name);
  EXPECT_FALSE(harness.IsWidgetVisible("matchMakerTimerText"));
  // Second in the room, second spawn point.
  const engine::Vector3 spawn = session->spawnPoints[1]->transform().position();
  EXPECT_NEAR(Local()->transform().position().x, spawn.x, 0.5f);
  EXPECT_EQ(matchMaker->myId, game::OnlineService::Client().LocalActor());
}

// The master leaves the waiting room: this client becomes the master, the countdown stops and
// the text counts again.
TEST_F(OnlineSessionTest, TheMasterLeavingHandsTheRoomOverAndStopsTheCountdown) {
  auto& host = Bot();
  ASSERT_TRUE(CreateRoom(host, 3));
  PressOnline();
  ASSERT_TRUE(Until([&] { return harness.IsWidgetVisible("matchMakerTimerText"); }));
  EXPECT_FALSE(game::OnlineService::Client().IsMasterClient());
  host.client.LeaveRoom();
  ASSERT_TRUE(Until([&] { return game::OnlineService::Client().IsMasterClient(); }));
  EXPECT_FALSE(harness.IsWidgetVisible("matchMakerTimerText"));
  EXPECT_EQ(harness.ReadText("matchMakerStatusText"), "Joined Game. Waiting for 2 more Players!");
  EXPECT_FALSE(InMatch());
}

// A server far enough away that a join is still under way when the close button, pressed on
// "Finding", is let go: the server answers a join within a millisecond, inside one press.
class FarServerSessionTest : public OnlineSessionTest {
 protected:
  void AdjustServer(net::RoomServerConfig& config) override { config.impairment.latencyMs = 40; }
};

// Cancelling while the room is being found leaves it as soon as it is joined.
TEST_F(FarServerSessionTest, CancellingMatchmakingLeavesTheRoomItJoinsLater) {
  PressOnline();
  ASSERT_TRUE(Until([&] {
    return harness.IsWidgetVisible("matchMakerCloseButton") &&
           harness.ReadText("matchMakerStatusText").find("Finding") != std::string::npos;
  }));
  ASSERT_TRUE(harness.PressWidget("matchMakerCloseButton"));
  Play(1.0);
  EXPECT_FALSE(harness.IsWidgetVisible("matchMakerPopup"));
  EXPECT_FALSE(game::OnlineService::Client().InRoom());
  EXPECT_FALSE(InMatch());
}

// A player who comes into a room where a cat already streams sees it where it is now, named
// and with its bar, not at the spot it was made at.
TEST_F(OnlineSessionTest, ALateJoinerSeesEveryLiveCatWhereItIs) {
  auto& host = Bot();
  ASSERT_TRUE(CreateRoom(host, 4));
  const net::ViewId rival = SpawnBotCat(host, {10.f, 30.f, 10.f});
  StreamBotCat(host, rival, {25.f, 30.f, -5.f}, 80.f);
  Play(0.2);
  PressOnline();
  ASSERT_TRUE(Until([&] { return CopyOf(rival) != nullptr; }));
  game::NetworkCharacter* copy = CopyOf(rival);
  EXPECT_NEAR(copy->transform().position().x, 25.f, 0.01f);
  EXPECT_NEAR(copy->transform().position().z, -5.f, 0.01f);
  EXPECT_TRUE(copy->canUpdateTransform);
  EXPECT_FALSE(copy->IsMine());
  EXPECT_FALSE(copy->player->isControllable);
  ASSERT_TRUE(copy->nameText);
  EXPECT_EQ(copy->nameText->text, "Rival");
  ASSERT_TRUE(copy->networkHealth && copy->networkHealth->energyBar);
  EXPECT_FLOAT_EQ(copy->networkHealth->energyBar->maxValue(), 100.f);
  EXPECT_FLOAT_EQ(copy->networkHealth->energyBar->value(), 80.f);
  EXPECT_FLOAT_EQ(copy->CurrentHealth(), 80.f);
}

// In a match the last other player disconnects: the cat still standing wins.
TEST_F(OnlineSessionTest, TheLastSurvivorWinsWhenTheOthersGo) {
  auto& host = Bot();
  ASSERT_TRUE(CreateRoom(host, 2));
  PressOnline();
  ASSERT_TRUE(Until([&] { return InMatch(); }));
  const net::ViewId rival = SpawnBotCat(host, {0.f, 0.f, 0.f});
  ASSERT_TRUE(Until([&] { return CopyOf(rival) != nullptr; }));
  host.client.Disconnect();
  ASSERT_TRUE(Until([&] { return matchMaker->won.has_value(); }));
  EXPECT_TRUE(*matchMaker->won);
  EXPECT_EQ(CopyOf(rival), nullptr);  // its cat went with it
  ASSERT_TRUE(OnlineMatchMaker::lastMatch);
  EXPECT_EQ(OnlineMatchMaker::lastMatch->won, std::optional<bool>(true));
  Play(1.0);  // the message fades in
  ASSERT_TRUE(ui->msgText);
  EXPECT_EQ(ui->msgText->text, "You are the Last Survivor! You won the Game!");
}

// A dead cat does not win when the others leave.
TEST_F(OnlineSessionTest, ADeadPlayerDoesNotWinWhenTheOthersLeave) {
  auto& host = Bot();
  ASSERT_TRUE(CreateRoom(host, 2));
  PressOnline();
  ASSERT_TRUE(Until([&] { return InMatch(); }));
  Play(0.5);  // the cat has started
  session->survival->health.Decrement(100000.f);
  Play(0.2);
  ASSERT_EQ(Local()->player->State(), Constants::kPlayerDead);
  EXPECT_EQ(matchMaker->won, std::optional<bool>(false));
  host.client.LeaveRoom();
  Play(1.0);
  EXPECT_EQ(matchMaker->won, std::optional<bool>(false));
}

// The quit confirmation's yes leaves the room mid-match.
TEST_F(OnlineSessionTest, QuittingLeavesTheRoom) {
  auto& host = Bot();
  ASSERT_TRUE(CreateRoom(host, 2));
  PressOnline();
  ASSERT_TRUE(Until([&] { return InMatch(); }));
  ASSERT_TRUE(harness.PressWidget("gameQuitButton"));
  harness.Step();
  ASSERT_TRUE(harness.PressWidget("gameQuitYesButton"));
  ASSERT_TRUE(Until([&] { return host.Has("player-left 2 of 1"); }));
  EXPECT_FALSE(game::OnlineService::Client().InRoom());
}

// The program going to the background mid-match leaves the room and starts the scene afresh.
TEST_F(OnlineSessionTest, GoingToTheBackgroundLeavesTheRoom) {
  auto& host = Bot();
  ASSERT_TRUE(CreateRoom(host, 2));
  PressOnline();
  ASSERT_TRUE(Until([&] { return InMatch(); }));
  int gameEnds = 0;
  matchMaker->onGameEnd.Add([&] { ++gameEnds; });
  engine::Ref<game::GameController> before = session;
  harness.runtime().scene().BroadcastApplicationPause(true);
  EXPECT_EQ(gameEnds, 1);
  EXPECT_FALSE(game::OnlineService::Client().InRoom());
  ASSERT_TRUE(Until([&] { return !before && game::OnlineMatchMaker::SharedInstance(); }));
  // Leaving twice is harmless.
  EXPECT_FALSE(game::OnlineMatchMaker::SharedInstance()->LeaveRoom());
}

// Nobody answers where the server should be: the popup says where the game looked.
class NoServerTest : public OnlineSessionTest {
 protected:
  void AdjustSettings(game::OnlineSettings& settings) override {
    server->Stop();
    settings.transport.timeoutMs = 300;
  }
};

TEST_F(NoServerTest, ThePopupSaysNoServerAnswers) {
  PressOnline();
  const std::string expected =
      "No room server answers at 127.0.0.1:" + std::to_string(server->Port()) + ".";
  ASSERT_TRUE(Until([&] { return harness.ReadText("matchMakerStatusText") == expected; }));
  EXPECT_TRUE(harness.IsWidgetVisible("matchMakerCloseButton"));
  ASSERT_TRUE(harness.PressWidget("matchMakerCloseButton"));
  harness.Step();
  EXPECT_FALSE(harness.IsWidgetVisible("matchMakerPopup"));
}

}  // namespace
}  // namespace game_test
