#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/online/chat_controller.h"
#include "game/online/chat_ui_panel.h"
#include "game/online/online_record.h"
#include "net/chat_client.h"
#include "tests/scenarios/online/online_fixture.h"

namespace game_test {
namespace {

using game::ChatController;
using game::ChatUIPanel;

// The game in a bot's room: the HUD's chat is up, lines go both ways through the room's
// channel, and the game shows what a peer sends filtered and as typed.
TEST_F(OnlineSessionTest, TheRoomChatRunsBetweenTheGameAndAPeer) {
  auto& host = Bot();
  ASSERT_TRUE(CreateRoom(host, 2));
  net::ChatClient hostChat(host.client);
  std::vector<net::ChatLine> heard;
  hostChat.onLines = [&](const std::string&, const std::vector<net::ChatLine>& lines) {
    heard.insert(heard.end(), lines.begin(), lines.end());
  };
  ASSERT_TRUE(hostChat.Subscribe(host.client.CurrentRoom()->name, "Rival"));
  PressOnline();
  ASSERT_TRUE(Until([&] { return InMatch(); }));
  EXPECT_TRUE(harness.IsWidgetVisible("chatButton"));
  ChatUIPanel* panel = ChatUIPanel::InScene();
  ASSERT_NE(panel, nullptr);

  hostChat.Publish("hello <b>what the hell</b>");
  ASSERT_TRUE(Until([&] { return !panel->ShownLines().empty(); }));
  EXPECT_EQ(panel->ShownLines(), std::vector<std::string>{" Rival: hello <b>what the ****</b>"});
  ASSERT_TRUE(Until([&] { return harness.IsWidgetVisible("chatCounterBadge"); }));
  EXPECT_EQ(harness.ReadText("chatCounterText"), "1");

  // The player opens the window, types, sends; the line comes back signed by the server.
  ASSERT_TRUE(harness.PressWidget("chatButton"));
  EXPECT_FALSE(harness.IsWidgetVisible("chatCounterBadge"));
  ASSERT_TRUE(harness.TypeText("chatInputField", "hi there"));
  ASSERT_TRUE(harness.PressWidget("chatSendButton"));
  ASSERT_TRUE(Until([&] { return panel->ShownLines().size() == 2 && heard.size() == 2; }));
  const std::string me = heard.back().sender;
  EXPECT_FALSE(me.empty());
  EXPECT_EQ(heard.back().text, "hi there");
  EXPECT_EQ(panel->ShownLines().back(), " " + me + ": hi there");
  ASSERT_TRUE(ChatController::SharedIfAny());
  EXPECT_EQ(ChatController::SharedIfAny()->recentLines.size(), 2u);
}

// A won match counts a victory and, once the room is left, a finished game with its score.
TEST_F(OnlineSessionTest, AFinishedMatchUpdatesTheOnlineRecord) {
  auto& host = Bot();
  ASSERT_TRUE(CreateRoom(host, 2));
  PressOnline();
  ASSERT_TRUE(Until([&] { return InMatch(); }));
  Local()->UpdateScore(120);
  host.client.Disconnect();
  ASSERT_TRUE(Until([&] { return matchMaker->won.has_value(); }));
  EXPECT_EQ(game::OnlineRecord::Load().totalVictories, 1);
  EXPECT_EQ(game::OnlineRecord::Load().gameOverCount, 0);  // still in the room
  matchMaker->LeaveRoom();
  const game::OnlineRecord record = game::OnlineRecord::Load();
  EXPECT_EQ(record.gameOverCount, 1);
  EXPECT_EQ(record.lastScore, 120);
  EXPECT_EQ(record.bestScore, 120);
  EXPECT_EQ(record.totalVictories, 1);
}

}  // namespace
}  // namespace game_test
