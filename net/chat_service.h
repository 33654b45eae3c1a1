#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net/chat_protocol.h"
#include "net/rate_limiter.h"
#include "net/transport.h"

namespace net {

class ServerOutput;

struct ChatConfig {
  size_t maxTextChars = 256;  // UTF-8 code points of one line
  size_t maxNameChars = 24;   // longer names are cut
  double linesPerSecond = 1.0;
  double lineBurst = 5.0;  // lines a sender may say at once before the rate applies
};

/// Why the chat service turned a request down; counted per reason.
enum class ChatRejectReason : uint8_t {
  kMalformed,
  kNotInRoom,
  kOtherChannel,  // a channel that is not the sender's own room
  kNotSubscribed,
  kTooLong,
  kEmpty,
  kBadText,  // not UTF-8, or control characters
  kRateLimited,
  kCount
};
const char* ChatRejectReasonName(ChatRejectReason reason);

/// The room chat on the room server: one channel per room, named by the room; a connection may
/// be subscribed to its own room's channel only. Lines are signed with the name the server gave
/// the connection (the first name it asked for, made unique in the room) and delivered in one
/// batch per channel and tick to every subscriber, the sender included. Nothing is kept once
/// delivered: a new subscriber sees what is said from then on.
class ChatService {
 public:
  ChatService(ChatConfig config, ServerOutput& output);

  /// A chat packet from a welcomed connection; `room` is the name of the room it is in ("" when
  /// none).
  void OnPacket(PeerId peer, std::string_view room, const uint8_t* data, size_t size, double now);
  /// The connection left its room (or the room server's view of it is gone).
  void OnLeftRoom(PeerId peer);
  void OnDisconnected(PeerId peer);
  /// Sends every channel's pending lines.
  void Flush();

  uint64_t Rejected(ChatRejectReason reason) const {
    return rejected_[static_cast<size_t>(reason)];
  }
  /// Lines handed to receivers, one per receiver.
  uint64_t DeliveredLines() const { return delivered_; }
  size_t ChannelCount() const { return channels_.size(); }

  /// The name as the server shows it: blanks at the ends and control characters and "~" gone,
  /// cut to `maxChars`; "user" when nothing is left.
  static std::string CleanName(std::string_view name, size_t maxChars);

 private:
  struct Member {
    std::string baseName;  // fixed at the connection's first subscribe
    std::string channel;   // "" when not subscribed
    std::string shownName;
    RateLimiter lines;
  };
  struct Topic {
    std::map<PeerId, std::string> subscribers;  // peer -> shown name
    std::vector<ChatLine> pending;
  };

  void Refuse(PeerId peer, const std::string& channel, ChatRejectReason reason);
  void Subscribe(PeerId peer, std::string_view room, const ChatSubscribe& request, double now);
  void Unsubscribe(PeerId peer, Member& member);
  void Publish(PeerId peer, const ChatPublish& request, double now);
  void FlushChannel(const std::string& name, Topic& channel);
  Member& MemberOf(PeerId peer, double now);

  ChatConfig config_;
  ServerOutput& output_;
  std::unordered_map<PeerId, Member> members_;
  std::map<std::string, Topic, std::less<>> channels_;
  std::vector<PeerId> recipients_;
  uint64_t rejected_[static_cast<size_t>(ChatRejectReason::kCount)] = {};
  uint64_t delivered_ = 0;
};

}  // namespace net
