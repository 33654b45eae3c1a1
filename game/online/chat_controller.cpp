/*
 * Connects the chat service to the game's listeners through one object that outlives scenes. Init
 * starts the client and routes its lines to OnGetMessages, which filters them and raises
 * OnReceivedMessages. It has to come before JoinChatRoom, which needs a connected client; a
 * non-empty channelName then marks the joined state that sending and leaving test. Leaving drops
 * the listeners and bumps listenersDropped, so they have to register again for the next room.
 */
#include "game/online/chat_controller.h"

#include <algorithm>
#include <regex>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/time/time.h"
#include "game/online/online_service.h"

namespace game {
namespace {

constexpr const char* kLog = "ChatController";

engine::Ref<ChatController> shared;
// Initialised for its side effect: it registers the callback that clears `shared` when the process
// state is reset.
const bool sharedReset = [] {
  engine::ProcessState::Register([] { shared.Reset(); });
  return true;
}();

// Two of the words are racial slurs; they are kept in rot13 so the source does not spell them.
std::string Rot13(std::string_view text) {
  std::string out(text);
  // Letters move 13 places and wrap, so 'z' is (25 + 13) % 26 = 12, or 'm'. Case is kept, and
  // other characters pass through.
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>('a' + (c - 'a' + 13) % 26);
    if (c >= 'A' && c <= 'Z') c = static_cast<char>('A' + (c - 'A' + 13) % 26);
  }
  return out;
}

// Empty text counts as blank too, since all_of holds for an empty range.
bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  });
}

// The list's patterns, compiled once. An entry goes in as it is: a "." in it matches any
// character.
const std::vector<std::regex>& Patterns() {
  static const std::vector<std::regex> patterns = [] {
    std::vector<std::regex> out;
    for (const std::string& word : ChatController::commonSwearWords()) {
      // The word boundaries keep longer words whole: "hell" matches "Hells" but not "hello".
      out.emplace_back("\\b(" + word + ")(s?)\\b",
                       std::regex::ECMAScript | std::regex::icase | std::regex::optimize);
    }
    return out;
  }();
  return patterns;
}

}  // namespace

const std::array<std::string, ChatController::kWordCount>& ChatController::commonSwearWords() {
  // The entries have to number exactly kWordCount. One fewer would still compile and leave an
  // empty string, whose pattern matches at every word boundary.
  static const std::array<std::string, kWordCount> words = {
      "arse",
      "ass",
      "asshole",
      "bastard",
      "bitch",
      "bloody",
      "bollocks",
      "fucker",
      "Christ on a bike",
      "Christ on a cracker",
      "crap",
      "cunt",
      "damn",
      "fuck",
      "goddamn",
      "godsdamn",
      "hell",
      "holy shit",
      "holyshit",
      "Jesus",
      "Jesus Christ",
      "Jesus H. Christ",
      "Jesus Harold Christ",
      "Jesus wept",
      "Jesus, Mary and Joseph",
      "Judas Priest",
      "motherfucker",
      Rot13("avttre"),
      Rot13("puvax"),
      "shit",
      "shit ass",
      "shitass",
      "son of a bitch",
      "son of a motherless goat",
      "son of a whore",
      "whore",
      "sweet Jesus",
      "twat",
  };
  return words;
}

ChatController& ChatController::SharedController() {
  (void)sharedReset;
  if (ChatController* live = shared.Get()) return *live;
  engine::Scene& scene = engine::Runtime::Get().scene();
  // An instance already in the scene is adopted before a new one is made, so there are never two
  // from here.
  if (auto* existing = scene.FindObjectOfType<ChatController>()) {
    existing->gameObject().name = "ChatController";
    shared = existing;
    engine::DontDestroyOnLoad(existing->gameObject());
    return *existing;
  }
  engine::GameObject& object = engine::GameObject::Create("ChatController");
  auto& controller = object.AddComponent<ChatController>();
  shared = &controller;
  engine::DontDestroyOnLoad(object);
  return controller;
}

ChatController* ChatController::SharedIfAny() { return shared.Get(); }

void ChatController::Awake() {
  if (ChatController* live = shared.Get(); live && live != this) {
    engine::Destroy(gameObject());  // one chat per process
    return;
  }
  shared = this;
}

void ChatController::OnDestroy() {
  // A duplicate destroyed by Awake ends up here as well; it must not stop the chat of the live
  // instance.
  if (shared.Get() != this) return;
  DisconnectChat();
  shared.Reset();
}

void ChatController::OnApplicationPause(bool paused) {
  // Resuming does not reconnect; the chat stays off until Init and JoinChatRoom are called again.
  if (paused) DisconnectChat();
}

bool ChatController::HasChatClient() const { return OnlineService::Chat() != nullptr; }

void ChatController::Init(std::string_view /*version*/, std::string_view name) {
  // The version is the room connection's: players of other versions are never in the room.
  if (HasChatClient()) return;
  username = AdjustUsername(name);
  net::ChatClient& client = OnlineService::StartChat();
  // The client may call back after this object is gone, so the callback holds a reference it can
  // test instead of `this`.
  engine::Ref<ChatController> self = this;
  client.onLines = [self](const std::string&, const std::vector<net::ChatLine>& lines) {
    ChatController* controller = self.Get();
    if (!controller) return;
    std::vector<ChatMessageGroup> groups;
    groups.reserve(lines.size());
    for (const net::ChatLine& line : lines) groups.push_back({line.sender, line.text});
    controller->OnGetMessages(groups);
  };
  engine::Log::Info(kLog, "chat started for " + username);
}

void ChatController::JoinChatRoom(const std::string& channel) {
  net::ChatClient* client = OnlineService::Chat();
  if (!client || !client->IsConnected()) return;
  // A refused subscription leaves channelName and recentLines as they were.
  if (!client->Subscribe(channel, username)) return;
  channelName = channel;
  recentLines.clear();
}

void ChatController::LeaveChatRoom() {
  net::ChatClient* client = OnlineService::Chat();
  // Without a joined channel the listeners stay, so one registered before the join is not lost.
  if (!client || channelName.empty()) return;
  client->Unsubscribe();
  channelName.clear();
  OnReceivedMessages.RemoveAll();
  // Has to go with RemoveAll: listeners compare this count with the one they saw when registering
  // to learn that their subscription is gone.
  ++listenersDropped;
}

void ChatController::SendChatMessage(const std::string& message) {
  net::ChatClient* client = OnlineService::Chat();
  if (!client || channelName.empty() || message.empty()) return;
  client->Publish(message);
}

bool ChatController::IsChatAvailable() const {
  const net::ChatClient* client = OnlineService::Chat();
  return client && !channelName.empty() && client->IsConnected();
}

std::string ChatController::GetGenericUsername() {
  // The result is stored, so a generated name stays the same on later calls.
  username = AdjustUsername(username);
  return username;
}

void ChatController::DisconnectChat() {
  if (!HasChatClient()) return;
  // Leaving comes first because LeaveChatRoom returns early without a client, which would keep
  // channelName and the listeners in place.
  LeaveChatRoom();
  OnlineService::StopChat();
  engine::Log::Info(kLog, "chat stopped");
}

std::string ChatController::AdjustUsername(std::string_view name) {
  if (!IsBlank(name)) return std::string(name);
  // At 10.0 s this is 10000, and 10000 % 99 = 1 gives "user1".
  const auto ticks = static_cast<int32_t>(
      static_cast<int64_t>(engine::Time::realtimeAsDouble() * 1000.0) & 0xffffffff);
  return "user" + std::to_string(ticks % 99);
}

std::string ChatController::FilterMessage(std::string_view message) {
  std::string text(message);
  for (const std::regex& pattern : Patterns()) {
    // The replacement is a format string in which "$" would be special; "****" has none and goes
    // in literally.
    text = std::regex_replace(text, pattern, std::string(CensoredText));
  }
  return text;
}

ChatMessageGroup ChatController::SplitLine(std::string_view line) {
  // "a~b~c" gives sender "a" and message "b~c".
  const size_t at = line.find('~');
  if (at == std::string_view::npos) return {"", std::string(line)};
  return {std::string(line.substr(0, at)), std::string(line.substr(at + 1))};
}

std::string ChatController::JoinLine(const ChatMessageGroup& group) {
  // Without a sender no "~" is written, so plain text comes back from SplitLine as it went in.
  return group.sender.empty() ? group.message : group.sender + "~" + group.message;
}

void ChatController::OnGetMessages(const std::vector<ChatMessageGroup>& lines) {
  if (lines.empty()) return;
  std::vector<ChatMessageGroup> shown;
  shown.reserve(lines.size());
  for (const ChatMessageGroup& line : lines) {
    // Every receiver filters: a modified sender cannot skip it.
    shown.push_back({FilterMessage(line.sender), FilterMessage(line.message)});
    recentLines.push_back(shown.back());
    // Trimmed line by line: a batch of ten leaves its last eight here, while the listeners still
    // get all ten.
    if (recentLines.size() > kRecentLines) recentLines.pop_front();
  }
  OnReceivedMessages.Invoke(shown);
}

}  // namespace game
