/*
 * Runs the chat of the room server. Each packet comes with its sender and the room the caller says
 * that sender is in; accepted lines only queue on their channel and go out as one batch when the
 * channel is flushed. A member's channel and the channel's list of subscribers mirror each other
 * and must change together. A member entry survives leaving a room, so its base name and rate
 * budget last until the disconnect. Refused requests are counted and answered, while packets that
 * do not decode are only counted.
 */
#include "net/chat_service.h"

#include "net/room_server_core.h"

namespace net {

const char* ChatRejectReasonName(ChatRejectReason reason) {
  switch (reason) {
    case ChatRejectReason::kMalformed:
      return "malformed";
    case ChatRejectReason::kNotInRoom:
      return "not in a room";
    case ChatRejectReason::kOtherChannel:
      return "not the sender's room";
    case ChatRejectReason::kNotSubscribed:
      return "not subscribed";
    case ChatRejectReason::kTooLong:
      return "too long";
    case ChatRejectReason::kEmpty:
      return "empty";
    case ChatRejectReason::kBadText:
      return "not plain UTF-8 text";
    case ChatRejectReason::kRateLimited:
      return "too many lines";
    case ChatRejectReason::kCount:
      break;
  }
  return "unknown";
}

ChatService::ChatService(ChatConfig config, ServerOutput& output)
    : config_(config), output_(output) {}

// Works character by character, so the cut at maxChars never splits a multi-byte one. Only
// characters that are kept count towards the limit.
std::string ChatService::CleanName(std::string_view name, size_t maxChars) {
  std::string out;
  size_t chars = 0;
  for (size_t i = 0; i < name.size() && chars < maxChars;) {
    const auto c = static_cast<uint8_t>(name[i]);
    // What is not a lead byte for one to three bytes is tried as four; Utf8Length then decides
    // whether the piece is a real character.
    const size_t length = c < 0x80 ? 1 : (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : 4;
    const std::string_view piece = name.substr(i, length);
    i += length;
    if (!Utf8Length(piece) || c < 0x20 || c == 0x7f || c == '~') continue;
    // Tested against the output, not the input: in "~ Bob" the tilde is dropped first and the
    // blank after it still counts as leading.
    if (out.empty() && c == ' ') continue;
    out += piece;
    ++chars;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out.empty() ? "user" : out;
}

// The reference stays valid while other members are added or removed, since unordered_map does not
// move its elements.
ChatService::Member& ChatService::MemberOf(PeerId peer, double now) {
  auto it = members_.find(peer);
  if (it == members_.end()) {
    it = members_
             .emplace(peer,
                      Member{{}, {}, {}, RateLimiter(config_.linesPerSecond, config_.lineBurst)})
             .first;
    // Gives the limiter the current time before a line is charged, without spending any of the
    // burst.
    it->second.lines.Take(0.0, now);
  }
  return it->second;
}

void ChatService::Refuse(PeerId peer, const std::string& channel, ChatRejectReason reason) {
  ++rejected_[static_cast<size_t>(reason)];
  output_.Send(peer, Channel::kReliable,
               EncodeChatPacket(ChatRefused{channel, ChatRejectReasonName(reason)}));
}

void ChatService::OnPacket(PeerId peer, std::string_view room, const uint8_t* data, size_t size,
                           double now) {
  std::optional<ChatPacket> packet = DecodeChatPacket(data, size);
  if (!packet) {
    ++rejected_[static_cast<size_t>(ChatRejectReason::kMalformed)];
    return;
  }
  if (auto* p = std::get_if<ChatSubscribe>(&*packet)) return Subscribe(peer, room, *p, now);
  if (auto* p = std::get_if<ChatPublish>(&*packet)) return Publish(peer, *p, now);
  if (std::holds_alternative<ChatUnsubscribe>(*packet)) {
    auto it = members_.find(peer);
    if (it != members_.end()) Unsubscribe(peer, it->second);
    return;
  }
  ++rejected_[static_cast<size_t>(ChatRejectReason::kMalformed)];  // a server's packet
}

// Moves the peer to its room's channel. Asking again for the channel it already has only repeats
// the confirmation, with the same name.
void ChatService::Subscribe(PeerId peer, std::string_view room, const ChatSubscribe& request,
                            double now) {
  if (room.empty()) return Refuse(peer, request.channel, ChatRejectReason::kNotInRoom);
  if (request.channel != room)
    return Refuse(peer, request.channel, ChatRejectReason::kOtherChannel);
  Member& member = MemberOf(peer, now);
  if (member.channel == room) {
    output_.Send(peer, Channel::kReliable,
                 EncodeChatPacket(ChatSubscribed{member.channel, member.shownName}));
    return;
  }
  Unsubscribe(peer, member);
  // CleanName never returns an empty string, so empty means not chosen yet. Names sent with later
  // subscribes are ignored.
  if (member.baseName.empty()) member.baseName = CleanName(request.name, config_.maxNameChars);
  auto [it, made] = channels_.try_emplace(std::string(room));
  Topic& channel = it->second;
  // What was said before this subscriber came is not theirs to see.
  FlushChannel(it->first, channel);
  std::string shown = member.baseName;
  // Tries "Ann", then "Ann 2", "Ann 3" and so on. With k subscribers one of the first k + 1
  // candidates must be free, so the loop ends.
  for (int n = 2;; ++n) {
    bool taken = false;
    for (const auto& [other, name] : channel.subscribers) taken = taken || name == shown;
    if (!taken) break;
    shown = member.baseName + " " + std::to_string(n);
  }
  channel.subscribers[peer] = shown;
  member.channel = it->first;
  member.shownName = shown;
  output_.Send(peer, Channel::kReliable, EncodeChatPacket(ChatSubscribed{member.channel, shown}));
}

void ChatService::Unsubscribe(PeerId peer, Member& member) {
  if (member.channel.empty()) return;
  auto it = channels_.find(member.channel);
  if (it != channels_.end()) {
    it->second.subscribers.erase(peer);
    // The last subscriber takes the channel with it, along with lines still pending, which nobody
    // is left to receive.
    if (it->second.subscribers.empty()) channels_.erase(it);
  }
  member.channel.clear();
  member.shownName.clear();
}

// The rate check comes last, so a line refused for its channel or content costs the sender nothing
// from the budget.
void ChatService::Publish(PeerId peer, const ChatPublish& request, double now) {
  auto mit = members_.find(peer);
  if (mit == members_.end() || mit->second.channel.empty() ||
      mit->second.channel != request.channel) {
    return Refuse(peer, request.channel, ChatRejectReason::kNotSubscribed);
  }
  Member& member = mit->second;
  const std::optional<size_t> chars = Utf8Length(request.text);
  if (!chars) return Refuse(peer, request.channel, ChatRejectReason::kBadText);
  // Bytes from 0x80 on belong to characters already checked above; what this finds are ASCII
  // controls, tab and line break included.
  for (const char c : request.text) {
    const auto u = static_cast<uint8_t>(c);
    if (u < 0x20 || u == 0x7f) return Refuse(peer, request.channel, ChatRejectReason::kBadText);
  }
  if (*chars == 0) return Refuse(peer, request.channel, ChatRejectReason::kEmpty);
  if (*chars > config_.maxTextChars) {
    return Refuse(peer, request.channel, ChatRejectReason::kTooLong);
  }
  if (!member.lines.Take(1.0, now)) {
    return Refuse(peer, request.channel, ChatRejectReason::kRateLimited);
  }
  // A subscribed member's channel exists, so the lookup does not create one. The name is copied
  // now and stays on the line even if the sender leaves before the flush.
  channels_[member.channel].pending.push_back(ChatLine{member.shownName, request.text});
}

void ChatService::FlushChannel(const std::string& name, Topic& channel) {
  if (channel.pending.empty()) return;
  recipients_.clear();
  for (const auto& [peer, shown] : channel.subscribers) recipients_.push_back(peer);
  // Counted before the move below takes the lines away.
  const size_t lines = channel.pending.size();
  const std::vector<uint8_t> bytes = EncodeChatPacket(ChatBatch{name, std::move(channel.pending)});
  // A moved-from vector has no guaranteed content, so it is cleared before it collects new lines.
  channel.pending.clear();
  if (recipients_.empty()) return;
  output_.SendToMany(recipients_.data(), recipients_.size(), Channel::kReliable, bytes);
  // 3 lines to 4 subscribers add 12.
  delivered_ += lines * recipients_.size();
}

void ChatService::Flush() {
  for (auto& [name, channel] : channels_) FlushChannel(name, channel);
}

void ChatService::OnLeftRoom(PeerId peer) {
  auto it = members_.find(peer);
  // The member entry stays, so a change of room brings neither a new name nor a fresh burst.
  if (it != members_.end()) Unsubscribe(peer, it->second);
}

void ChatService::OnDisconnected(PeerId peer) {
  auto it = members_.find(peer);
  if (it == members_.end()) return;
  // Must come before the erase: it needs the member's channel to find and remove the subscriber
  // entry there.
  Unsubscribe(peer, it->second);
  members_.erase(it);
}

}  // namespace net
