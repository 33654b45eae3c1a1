#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "net/room_server_config.h"
#include "net/room_server_core.h"

namespace net {

/// The room service on its own thread. Everything inside (transport, rooms, views) belongs to
/// that thread; the outside only starts, stops and reads a copy of the counters.
class RoomServer {
 public:
  explicit RoomServer(RoomServerConfig config);
  ~RoomServer();  // stops
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  /// Binds and starts the thread; false with `error` set when the port cannot be had.
  bool Start(std::string* error);
  /// Tells every client the server is going, then joins the thread. Harmless twice.
  void Stop();
  bool IsRunning() const { return running_; }
  /// The bound port (the chosen one when the config said 0); 0 before Start.
  uint16_t Port() const { return port_; }
  /// A copy of the counters as of the thread's last loop.
  RoomServerStats Stats() const;

 private:
  void Run();

  RoomServerConfig config_;
  std::unique_ptr<Transport> transport_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<bool> stopRequested_{false};
  uint16_t port_ = 0;
  mutable std::mutex statsMutex_;
  RoomServerStats stats_;
};

}  // namespace net
