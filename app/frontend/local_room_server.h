#pragma once

#include <cstdint>
#include <string>

namespace app {

/// The room server the game keeps on this machine when no server is named: the first copy of
/// the game to want one starts it as a process of its own on 127.0.0.1, the others find it
/// there. It outlives the copy that started it and ends after a minute with nobody connected.
class LocalRoomServer {
 public:
  /// The option that makes the program the server itself (not listed in --help).
  static constexpr const char* kOption = "--embedded-room-server";
  static constexpr double kIdleSecondsBeforeExit = 60.0;

  /// A room server answers on 127.0.0.1:`port` when this returns true: one was there already
  /// or one has been started. False, with a reason a player can act on, when the port is held
  /// by something else.
  static bool Ensure(uint16_t port, const std::string& gameVersion, std::string& error);

  /// Whether our room server answers on 127.0.0.1:`port` within `seconds`. `otherVersion` is set
  /// when a room server speaking another protocol answered.
  static bool Probe(uint16_t port, const std::string& gameVersion, double seconds,
                    bool* otherVersion = nullptr);

  /// The server process's own main: binds, says "ready" (or "busy: why") on standard output,
  /// then serves until it has been idle for `idleSeconds`. The exit code.
  static int Serve(uint16_t port, double idleSeconds = kIdleSecondsBeforeExit);
};

/// "HOST:PORT" (PORT 1..65535; HOST a name or an IPv4 address); false with `error` otherwise.
bool ParseServerAddress(const std::string& text, std::string& host, uint16_t& port,
                        std::string& error);

/// Sets where the game's online rooms are: the server `server` names ("HOST:PORT"), or, when it
/// is empty, the local room server on the default port. False with `error` for a bad address.
bool ConfigureOnline(const std::string& server, std::string& error);

}  // namespace app
