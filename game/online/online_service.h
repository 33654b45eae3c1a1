#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/chat_client.h"
#include "net/room_client.h"

namespace game {

/// The version players must share to meet: rooms of another version are never offered.
inline constexpr const char* kGameVersion = "stripeveld-16";

/// Where the game finds the room service, set by the program before the first online game.
struct OnlineSettings {
  std::string host = "127.0.0.1";
  uint16_t port = 0;  // 0: the room service's default port
  /// True when nobody named a server: the game's own room server on this machine is used, and
  /// `prepareLocalServer` makes sure one runs before the first connection.
  bool localServer = true;
  /// Starts (or finds) the local room server; false with a reason a player can act on.
  std::function<bool(std::string& error)> prepareLocalServer;
  /// Players of different versions never meet.
  std::string gameVersion = kGameVersion;
  net::TransportSettings transport;
};

/// The process-wide room client: it outlives the game scene, so a room and a connection survive
/// nothing but the program. Created on first use with the settings of that moment.
class OnlineService {
 public:
  static void Configure(OnlineSettings settings);
  static const OnlineSettings& Settings();
  static net::RoomClient& Client();
  static bool HasClient();
  /// Connects with the settings, preparing the local server first when it is the one used.
  /// False, with `error`, when no connection could be started.
  static bool Connect(std::string& error);
  /// Services the client once; the matchmaker calls it every frame.
  static void Service();
  /// Drops the client and its connection (tests, and the program's end).
  static void Reset();

  /// The room chat on the client's connection: made by StartChat, gone after StopChat and
  /// whenever the client goes (it never outlives the connection it rides on).
  static net::ChatClient& StartChat();
  static net::ChatClient* Chat();
  static void StopChat();
};

}  // namespace game
