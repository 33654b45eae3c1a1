#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"

namespace game {

/// One chat line as shown: who said it (the server's name for them) and what.
struct ChatMessageGroup {
  std::string sender;
  std::string message;
  bool operator==(const ChatMessageGroup&) const = default;
};

/// The room chat of the process: it subscribes to the room's channel when a room is joined,
/// publishes the player's lines and hands every received batch, filtered, to its listeners.
/// One instance, kept across scene loads.
class ChatController : public engine::Behaviour {
 public:
  static constexpr std::string_view CensoredText = "****";
  static constexpr size_t kWordCount = 38;
  /// The words the filter hides, in the order it applies them.
  static const std::array<std::string, kWordCount>& commonSwearWords();
  /// Lines kept for the state dump; the chat window shows its own.
  static constexpr size_t kRecentLines = 8;

  /// The live instance; made (on a new object "ChatController", kept across scene loads) when
  /// there is none.
  static ChatController& SharedController();
  static ChatController* SharedIfAny();

  std::string channelName;  // the subscribed room; "" when none
  std::string username;     // the name asked for at subscribe
  engine::Event<const std::vector<ChatMessageGroup>&> OnReceivedMessages;
  /// Bumped whenever every listener is dropped, so a listener can tell it is gone.
  uint64_t listenersDropped = 0;
  /// The last lines received, oldest first.
  std::deque<ChatMessageGroup> recentLines;

  /// Starts the chat on the room connection; nothing when it runs already.
  void Init(std::string_view version, std::string_view name);
  /// Nothing without a chat or a connection (the match then has no chat).
  void JoinChatRoom(const std::string& channel);
  /// Leaves the channel and drops every listener.
  void LeaveChatRoom();
  /// Publishes `message` to the channel; nothing without one or for an empty message. The
  /// line is shown when the server delivers it back, signed with the server's name.
  void SendChatMessage(const std::string& message);
  bool IsChatAvailable() const;
  std::string GetGenericUsername();
  void DisconnectChat();
  bool HasChatClient() const;

  /// `name` unless empty or blank; then "user" and the process's milliseconds modulo 99.
  static std::string AdjustUsername(std::string_view name);
  /// Each listed word (with an optional trailing "s", between word boundaries, any case) becomes
  /// "****", in list order, each on the result of the one before.
  static std::string FilterMessage(std::string_view message);
  /// "name~text" as a stored file or an older peer has it: split at the first "~" only; a line
  /// without "~" is all text, with no sender.
  static ChatMessageGroup SplitLine(std::string_view line);
  static std::string JoinLine(const ChatMessageGroup& group);

  /// What the chat service delivered: filtered here, where it is shown, then raised.
  void OnGetMessages(const std::vector<ChatMessageGroup>& lines);

  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;
};

}  // namespace game
