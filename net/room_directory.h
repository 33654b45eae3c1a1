#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace net {

/// An open room with free places, as the servers of one service tell each other.
struct DirectoryRoom {
  std::string serverId;  // "host:port" of the server that holds it
  std::string host;      // where its clients connect
  uint16_t port = 0;
  std::string name;
  std::string gameVersion;
  uint8_t freePlaces = 0;
  bool operator==(const DirectoryRoom&) const = default;
};

/// Where a client reaches a server of the service.
struct DirectoryServer {
  std::string host;
  uint16_t port = 0;
  bool operator==(const DirectoryServer&) const = default;
};

/// What one server says about itself at each heartbeat.
struct DirectoryEntry {
  std::string serverId;
  std::string host;
  uint16_t port = 0;
  size_t rooms = 0;
  size_t players = 0;
  std::vector<DirectoryRoom> openRooms;
};

/// The rooms of every server of one service. Each server writes its own entry with a
/// time-to-live and refreshes it; an entry not refreshed in time is gone, with its rooms. Calls
/// may block on the network for a short time-out: the room server makes them from a thread of
/// their own, never from a worker. Every call says whether the directory could be reached.
class RoomDirectory {
 public:
  virtual ~RoomDirectory() = default;
  /// Replaces this server's entry and its rooms; they live `ttlSeconds` unless written again.
  virtual bool Publish(const DirectoryEntry& entry, double ttlSeconds, std::string* error) = 0;
  /// Removes this server's entry at once (a server that stops in good order).
  virtual bool Withdraw(const std::string& serverId, std::string* error) = 0;
  /// The open rooms of every live server but `exceptServerId`.
  virtual bool ListOpenRooms(const std::string& exceptServerId, std::vector<DirectoryRoom>& out,
                             std::string* error) = 0;
  /// Every live server but `exceptServerId`, with its load and its open rooms.
  virtual bool ListServers(const std::string& exceptServerId, std::vector<DirectoryEntry>& out,
                           std::string* error) = 0;
  /// "redis://127.0.0.1:6379" or "in this process": for log lines.
  virtual std::string Describe() const = 0;
};

/// A directory in this process's memory, shared by the servers that hold it (tests, or several
/// servers in one process). Thread-safe.
class MemoryRoomDirectory final : public RoomDirectory {
 public:
  bool Publish(const DirectoryEntry& entry, double ttlSeconds, std::string* error) override;
  bool Withdraw(const std::string& serverId, std::string* error) override;
  bool ListOpenRooms(const std::string& exceptServerId, std::vector<DirectoryRoom>& out,
                     std::string* error) override;
  bool ListServers(const std::string& exceptServerId, std::vector<DirectoryEntry>& out,
                   std::string* error) override;
  std::string Describe() const override { return "in this process"; }

  /// While set, every call fails as an unreachable directory would.
  void SetReachable(bool reachable);

 private:
  using Clock = std::chrono::steady_clock;
  struct Stored {
    DirectoryEntry entry;
    Clock::time_point expires;
  };
  mutable std::mutex mutex_;
  std::map<std::string, Stored> entries_;
  bool reachable_ = true;
};

/// Opens the directory named by `url`: "redis://HOST:PORT". Null with `error` set when the
/// address cannot be read; a Redis that does not answer yet is not an error (the server retries).
std::unique_ptr<RoomDirectory> OpenRoomDirectory(const std::string& url, std::string* error);

}  // namespace net
