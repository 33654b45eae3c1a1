#pragma once

#include <functional>
#include <string>
#include <vector>

#include "net/chat_protocol.h"

namespace net {

class RoomClient;

/// The game's side of the room chat, on the room client's connection. Game-thread only: lines
/// arrive from RoomClient::Service(), one call of onLines per batch the server sent.
class ChatClient {
 public:
  explicit ChatClient(RoomClient& room);
  ~ChatClient();
  ChatClient(const ChatClient&) = delete;
  ChatClient& operator=(const ChatClient&) = delete;

  /// The connection is up: a channel can be asked for.
  bool IsConnected() const;
  /// Asks for the room's channel; `name` is the name the player wants to be shown with.
  bool Subscribe(const std::string& channel, const std::string& name);
  void Unsubscribe();
  /// False when there is no channel or no connection; the line comes back with the next batch.
  bool Publish(const std::string& text);

  const std::string& Channel() const { return channel_; }
  /// How the server signs this client's lines, once it has said so; "" before.
  const std::string& ShownName() const { return shownName_; }

  std::function<void(const std::string& channel, const std::vector<ChatLine>& lines)> onLines;
  std::function<void(const std::string& channel, const std::string& reason)> onRefused;

 private:
  void Receive(const uint8_t* data, size_t size);

  RoomClient& room_;
  std::string channel_;
  std::string shownName_;
};

}  // namespace net
