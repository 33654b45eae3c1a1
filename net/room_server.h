#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/room_server_config.h"
#include "net/room_server_core.h"

namespace net {

/// The room service on its own worker threads. Everything inside a worker (its hosts, its rooms
/// and their views) belongs to that worker's thread alone; the outside only starts, stops and
/// reads a copy of the counters, and the workers share nothing but the port.
class RoomServer {
 public:
  explicit RoomServer(RoomServerConfig config);
  ~RoomServer();  // stops
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  /// Binds every host and starts the workers; false with `error` set when the port cannot be
  /// had.
  bool Start(std::string* error);
  /// Tells every client the server is going, then joins the workers. Harmless twice.
  void Stop();
  bool IsRunning() const { return running_; }
  /// The bound port (the chosen one when the config said 0); 0 before Start.
  uint16_t Port() const { return port_; }
  /// The counters of all workers as of their last ticks.
  RoomServerStats Stats() const;
  /// "host:port" as the directory knows this server; empty before Start.
  const std::string& ServerId() const { return serverId_; }
  /// Whether the last heartbeat reached the directory; true without a directory.
  bool DirectoryReachable() const { return directoryReachable_; }

 private:
  struct Worker;
  class Directory;
  class WorkerLink;
  void Run(Worker& worker);

  RoomServerConfig config_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::atomic<bool> running_{false};
  std::atomic<bool> stopRequested_{false};
  uint16_t port_ = 0;
  std::string publicHost_;
  std::string serverId_;
  std::atomic<bool> directoryReachable_{true};
  std::unique_ptr<Directory> directory_;
};

}  // namespace net
