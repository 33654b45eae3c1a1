/*
 * Carries the room's chat over the room client's connection: requests are encoded and sent, and
 * packets the room client hands in are decoded and turned into callbacks. The current channel is
 * the shared state: subscribing sets it before the server has answered, publishing needs it, and
 * incoming batches and confirmations are checked against it. The room client must outlive this
 * object, whose destructor takes back the sink that captures it.
 */
#include "net/chat_client.h"

#include "net/net_log.h"
#include "net/room_client.h"

namespace net {

ChatClient::ChatClient(RoomClient& room) : room_(room) {
  room_.SetChatSink([this](const uint8_t* data, size_t size) { Receive(data, size); });
}

ChatClient::~ChatClient() { room_.SetChatSink({}); }

bool ChatClient::IsConnected() const { return room_.IsConnectedAndReady(); }

bool ChatClient::Subscribe(const std::string& channel, const std::string& name) {
  if (!IsConnected() || channel.empty()) return false;
  channel_ = channel;
  // The old name belonged to the previous subscription; it stays empty until the server confirms
  // the new one.
  shownName_.clear();
  room_.SendChat(EncodeChatPacket(ChatSubscribe{channel, name}));
  return true;
}

void ChatClient::Unsubscribe() {
  if (channel_.empty()) return;
  room_.SendChat(EncodeChatPacket(ChatUnsubscribe{channel_}));
  channel_.clear();
  shownName_.clear();
}

bool ChatClient::Publish(const std::string& text) {
  if (channel_.empty() || !IsConnected()) return false;
  room_.SendChat(EncodeChatPacket(ChatPublish{channel_, text}));
  return true;
}

void ChatClient::Receive(const uint8_t* data, size_t size) {
  std::optional<ChatPacket> packet = DecodeChatPacket(data, size);
  if (!packet) {
    NetLog::Warning("ChatClient", "dropped a chat packet that does not decode");
    return;
  }
  if (auto* p = std::get_if<ChatBatch>(&*packet)) {
    // Lines of a channel left meanwhile are not this room's any more.
    if (p->channel != channel_ || p->lines.empty()) return;
    if (onLines) onLines(p->channel, p->lines);
    return;
  }
  if (auto* p = std::get_if<ChatSubscribed>(&*packet)) {
    // A late confirmation for a channel since left or replaced must not set the name.
    if (p->channel == channel_) shownName_ = p->name;
    return;
  }
  if (auto* p = std::get_if<ChatRefused>(&*packet)) {
    NetLog::Warning("ChatClient",
                    "the server refused a chat request on \"" + p->channel + "\": " + p->reason);
    if (onRefused) onRefused(p->channel, p->reason);
  }
}

}  // namespace net
