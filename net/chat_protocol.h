#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace net {

/// Room chat travels on the room connection, in packets of its own: a msgpack array whose first
/// item is a type code from kChatTypeBase on, which the room protocol never uses. The server
/// knows the connection's room, so a channel is only ever the room the sender is in.
constexpr uint32_t kChatTypeBase = 100;

// Client to server.
struct ChatSubscribe {
  std::string channel;  // the room's name
  std::string name;     // the name the player asks for; the server decides the one shown
  bool operator==(const ChatSubscribe&) const = default;
};
struct ChatUnsubscribe {
  std::string channel;
  bool operator==(const ChatUnsubscribe&) const = default;
};
struct ChatPublish {
  std::string channel;
  std::string text;
  bool operator==(const ChatPublish&) const = default;
};

// Server to client.
/// One line as delivered: the sender is the server's name for the connection it came from.
struct ChatLine {
  std::string sender;
  std::string text;
  bool operator==(const ChatLine&) const = default;
};
struct ChatSubscribed {
  std::string channel;
  std::string name;  // how this connection's lines are signed in the channel
  bool operator==(const ChatSubscribed&) const = default;
};
/// A request the server would not carry out; the text says why, for the log.
struct ChatRefused {
  std::string channel;
  std::string reason;
  bool operator==(const ChatRefused&) const = default;
};
/// The lines a channel got since the last delivery, in the server's order, the receiver's
/// own lines included.
struct ChatBatch {
  std::string channel;
  std::vector<ChatLine> lines;
  bool operator==(const ChatBatch&) const = default;
};

/// The wire type code of each alternative is kChatTypeBase plus its index.
using ChatPacket = std::variant<ChatSubscribe, ChatUnsubscribe, ChatPublish, ChatSubscribed,
                                ChatRefused, ChatBatch>;

/// True when the bytes start like a chat packet (looks at the first bytes only); the room
/// protocol's packets never do.
bool IsChatPacket(const uint8_t* data, size_t size);
/// Never throws: nothing for anything but exactly one well-formed chat packet of at most
/// `maxBytes`.
std::optional<ChatPacket> DecodeChatPacket(const uint8_t* data, size_t size,
                                           size_t maxBytes = 64 * 1024);
std::vector<uint8_t> EncodeChatPacket(const ChatPacket& packet);

/// Characters (UTF-8 code points) of `text`; nothing when it is not valid UTF-8.
std::optional<size_t> Utf8Length(std::string_view text);

}  // namespace net
