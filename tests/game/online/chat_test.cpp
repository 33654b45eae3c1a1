/*
 * Tests the online chat from its text helpers up to its window. The filter, line splitting, name
 * and row checks need no connection. The window tests push lines through the shared
 * ChatController, which passes them to the registered panel, and then read the panel's rows and
 * unread counter. The last test follows the chat client through start, pause and rejoining the
 * lobby.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/core/game_controller.h"
#include "game/online/chat_controller.h"
#include "game/online/chat_ui_panel.h"
#include "game/online/online_match_maker.h"
#include "game/online/online_service.h"
#include "tests/support/harness.h"

namespace game {
namespace {

// A match turns into four asterisks whatever its length, and case does not matter. Where entries
// overlap the earlier one in the list wins, so reordering the list can change what is shown.
TEST(ChatFilter, HidesListedWordsInListOrder) {
  struct Case {
    const char* given;
    const char* shown;
  } cases[] = {
      {"What the hell", "What the ****"},
      {"You ASS", "You ****"},                // any case
      {"class", "class"},                     // not inside a word
      {"grasshopper", "grasshopper"},         //
      {"Hello there", "Hello there"},         //
      {"assholes", "****"},                   // a later, longer entry with its "s"
      {"Bitches", "Bitches"},                 // only a plain "s" ending
      {"bitchs", "****"},                     //
      {"Jesus H. Christ", "**** H. Christ"},  // entry 20 comes before entry 22
      {"holy shit!", "****!"},                // the two-word entry comes before "shit"
      {"hell<b>x</b>", "****<b>x</b>"},       //
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChatController::FilterMessage(c.given), c.shown) << c.given;
  }
  // The dot of an entry is any character.
  EXPECT_EQ(ChatController::FilterMessage("Jesus H# Christ"), "**** H# Christ");
  // Pins the size of the list, so adding or dropping an entry has to be a deliberate change here
  // too.
  EXPECT_EQ(ChatController::commonSwearWords().size(), 38u);
}

TEST(ChatLines, StoredLinesSplitAtTheFirstTildeOnly) {
  struct Case {
    const char* line;
    ChatMessageGroup group;
  } cases[] = {
      {"hello~world~again", {"hello", "world~again"}},
      {"no tilde at all", {"", "no tilde at all"}},
      {"~starts", {"", "starts"}},
      {"Ana~", {"Ana", ""}},
  };
  // A line without a tilde gets an empty sender and keeps all its text, while an empty part on
  // either side of a tilde is preserved.
  for (const Case& c : cases) {
    EXPECT_EQ(ChatController::SplitLine(c.line), c.group) << c.line;
  }
  EXPECT_EQ(ChatController::JoinLine({"Ana", "a~b"}), "Ana~a~b");
  // The round trip holds because the tilde is in the text. A sender containing one would not
  // survive: "a~b" with text "c" joins to "a~b~c" and splits into "a" and "b~c".
  EXPECT_EQ(ChatController::SplitLine(ChatController::JoinLine({"Ana", "a~b"})),
            (ChatMessageGroup{"Ana", "a~b"}));
}

TEST(ChatNames, BlankNamesGetAGenericOne) {
  EXPECT_EQ(ChatController::AdjustUsername("Ana"), "Ana");
  for (const char* blank : {"", "   ", "\t"}) {
    const std::string name = ChatController::AdjustUsername(blank);
    ASSERT_TRUE(name.starts_with("user")) << name;
    // Skips the four letters of "user". The number may be negative, which stoi accepts, but it
    // throws if no number follows.
    const int n = std::stoi(name.substr(4));
    EXPECT_TRUE(n > -99 && n < 99) << name;
  }
}

TEST(ChatRows, PeersTextShowsAsGivenWithoutMarkup) {
  testing_support::Harness h;
  engine::GameObject& canvas = engine::CreateCanvas("Canvas");
  engine::GameObject& object = engine::CreateUiObject("Row", canvas.transform());
  auto& label = object.AddComponent<engine::Text>();
  auto& row = object.AddComponent<ChatMessageRow>();
  row.mainText = &label;
  struct Case {
    const char* sender;
    const char* text;
    const char* shown;
  } cases[] = {
      {"Ana", "hi", " Ana: hi"},
      {"<color=#ff0000>Bo</color>", "<b>big</b> <size=90>",
       " <color=#ff0000>Bo</color>: <b>big</b> <size=90>"},
      {"", "an older peer's whole line", " an older peer's whole line"},
  };
  // An empty sender, which is what SplitLine gives for a line without a tilde, leaves out the name
  // and the colon and keeps only the leading space.
  for (const Case& c : cases) {
    row.Init(c.sender, c.text);
    // Rich text stays on for the label, so tags typed by a peer must come out as visible
    // characters rather than as formatting. Finding them in the plain text shows that they did.
    EXPECT_TRUE(label.richText);
    EXPECT_EQ(label.PlainText(), c.shown);
  }
}

// The chat window on a bare canvas, with the HUD's chat button beside it.
class ChatWindowTest : public ::testing::Test {
 protected:
  // The panel's references are filled in before the first Step. It is then hidden, so that
  // arriving lines count as unread, and registered last as a listener.
  void SetUp() override {
    engine::GameObject& canvas = engine::CreateCanvas("Canvas");
    engine::GameObject& buttonObject = engine::CreateUiObject("chatButton", canvas.transform());
    chatButton = &buttonObject.AddComponent<engine::Button>();
    // The counter hangs under the chat button and not under the window, so it can still be seen
    // while the window is hidden.
    engine::GameObject& counter = engine::CreateUiObject("counter", buttonObject.transform());
    counterText = &counter.AddComponent<engine::Text>();
    engine::GameObject& window = engine::CreateUiObject("chatWindow", canvas.transform());
    panel = &window.AddComponent<ChatUIPanel>();
    engine::GameObject& content = engine::CreateUiObject("content", window.transform());
    engine::GameObject& field = engine::CreateUiObject("input", window.transform());
    input = &field.AddComponent<engine::InputField>();
    engine::GameObject& send = engine::CreateUiObject("send", window.transform());
    sendButton = &send.AddComponent<engine::Button>();
    panel->contentRect = engine::RectTransform::Of(content);
    panel->inputField = input;
    panel->sendButton = sendButton;
    panel->counterText = counterText;
    panel->counterParentObj = &counter;
    panel->chatButton = chatButton;
    h.Step();
    panel->Show(false);
    panel->RegisterForMessages();
  }

  testing_support::Harness h;
  ChatUIPanel* panel = nullptr;
  engine::Button* chatButton = nullptr;
  engine::Button* sendButton = nullptr;
  engine::Text* counterText = nullptr;
  engine::InputField* input = nullptr;
};

TEST_F(ChatWindowTest, UnreadLinesCountAfterTheShakeAndOpeningClearsThem) {
  // Calls the handler directly with a batch of three, so no server or channel takes part.
  ChatController::SharedController().OnGetMessages(
      {{"Ana", "one"}, {"Bo", "two hell"}, {"Cy", "three"}});
  EXPECT_FALSE(counterText->gameObject().activeSelf());  // still shaking
  // The shake runs on real time, and the counter appears only when it is over. The extra 0.1 s
  // puts the check clearly past its end.
  h.AdvanceReal(ChatUIPanel::kShakeSeconds + 0.1);
  EXPECT_TRUE(counterText->gameObject().activeSelf());
  EXPECT_EQ(counterText->text, "3");
  // The filter has been applied to received lines as well: "two hell" is listed as "two ****".
  EXPECT_EQ(panel->ShownLines(),
            (std::vector<std::string>{" Ana: one", " Bo: two ****", " Cy: three"}));
  panel->Show(true);
  EXPECT_EQ(panel->newMessageCounter, 0);
  EXPECT_FALSE(counterText->gameObject().activeSelf());
  // While open, lines add to the list but not to the counter.
  ChatController::SharedController().OnGetMessages({{"Ana", "four"}});
  // Waits out another full shake, so a counter that was only late to appear would be caught.
  h.AdvanceReal(ChatUIPanel::kShakeSeconds + 0.1);
  EXPECT_EQ(panel->newMessageCounter, 0);
  EXPECT_EQ(panel->ShownLines().size(), 4u);
}

TEST_F(ChatWindowTest, OnlyNonBlankInputCanBeSent) {
  panel->Show(true);
  // The first entry fixes the element type as a pair of const char* and bool, which lets the
  // others be plain braces.
  for (auto [typed, sendable] :
       {std::pair{"   ", false}, {"\t ", false}, {" hi ", true}, {"", false}}) {
    input->SetText(typed);
    EXPECT_EQ(sendButton->interactable, sendable) << "'" << typed << "'";
  }
  input->SetText("what the hell");
  // Ending the edit filters the typed text and writes the result back into the field.
  panel->OnInputFieldEditingEnd(input->text());
  EXPECT_EQ(input->text(), "what the ****");
}

TEST(ChatRows, ALongLineTakesATallerRow) {
  const float one = ChatUIPanel::RowHeight(" Ana: hi", 900.f);
  EXPECT_EQ(one, ChatUIPanel::kRowHeight);
  // Eighty letters already need more than the single-line height at a width of 900, and two
  // hundred need more again.
  const float two = ChatUIPanel::RowHeight(std::string(80, 'a'), 900.f);
  const float four = ChatUIPanel::RowHeight(std::string(200, 'a'), 900.f);
  EXPECT_GT(two, one);
  EXPECT_GT(four, two);
  // Characters, not bytes: 60 two-byte letters fit where 60 plain ones do.
  std::string wide;
  // Each pass adds one accented letter that takes two bytes in UTF-8. The string is 120 bytes
  // long, and counting those as characters would give it the taller row that 80 letters get.
  for (int i = 0; i < 60; ++i) wide += "\xc3\xa9";
  EXPECT_EQ(ChatUIPanel::RowHeight(wide, 900.f),
            ChatUIPanel::RowHeight(std::string(60, 'a'), 900.f));
}

TEST_F(ChatWindowTest, TheRowsStopAtTheLimit) {
  // Three lines more than the limit are sent, numbered from 0. The oldest three, 0 to 2, fall off
  // the top, so the list starts at 3 and ends at kMaxRows + 2.
  for (size_t i = 0; i < ChatUIPanel::kMaxRows + 3; ++i) {
    ChatController::SharedController().OnGetMessages({{"Ana", std::to_string(i)}});
  }
  h.Step();
  const std::vector<std::string> lines = panel->ShownLines();
  ASSERT_EQ(lines.size(), ChatUIPanel::kMaxRows);
  EXPECT_EQ(lines.front(), " Ana: 3");
  EXPECT_EQ(lines.back(), " Ana: " + std::to_string(ChatUIPanel::kMaxRows + 2));
}

TEST_F(ChatWindowTest, ListensAgainAfterLeavingARoomDroppedEveryListener) {
  ChatController& chat = ChatController::SharedController();
  // Gives the controller a user and a channel, so that there is a room to leave.
  chat.Init("v", "Ana");
  chat.channelName = "room-1";
  chat.LeaveChatRoom();
  chat.OnGetMessages({{"Ana", "nobody listens"}});
  EXPECT_TRUE(panel->ShownLines().empty());
  // Leaving the room removed the panel from the listeners, so it has to register again. The line
  // sent in between is not replayed: only "back" shows up.
  panel->RegisterForMessages();
  chat.OnGetMessages({{"Ana", "back"}});
  EXPECT_EQ(panel->ShownLines(), std::vector<std::string>{" Ana: back"});
}

// Having a client and being able to chat are separate states. The client exists after the first
// Step, goes away on pause and returns with JoinLobby, yet chat stays unavailable as long as no
// channel has been joined.
TEST(ChatLifecycle, InitOnceAndAgainAfterThePauseWhenJoiningTheLobby) {
  testing_support::Harness h;
  OnlineSettings settings;
  settings.localServer = false;
  settings.port = 1;  // nobody answers; the chat only needs the client
  OnlineService::Configure(settings);
  engine::GameObject& object = h.scene().CreateObject("OnlineMatchMaker");
  auto& matchMaker = object.AddComponent<OnlineMatchMaker>();
  h.Step();
  ChatController& chat = ChatController::SharedController();
  ASSERT_TRUE(chat.HasChatClient());
  // Kept only to compare addresses: a second Init that replaced the client would give a different
  // pointer.
  const net::ChatClient* first = OnlineService::Chat();
  chat.Init("v", "Ana");  // a second Init changes nothing
  EXPECT_EQ(OnlineService::Chat(), first);
  chat.OnApplicationPause(true);  // the game went to the background
  EXPECT_FALSE(chat.HasChatClient());
  EXPECT_FALSE(chat.IsChatAvailable());
  matchMaker.JoinLobby();
  EXPECT_TRUE(chat.HasChatClient());
  chat.SendChatMessage("no channel: nothing is sent");
  EXPECT_FALSE(chat.IsChatAvailable());
}

}  // namespace
}  // namespace game
