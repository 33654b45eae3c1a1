/*
 * Keeps one entry per server in a mutex-guarded map with an expiry time, and turns a directory
 * address into a Redis-backed directory. Publishing overwrites a server's entry and restarts its
 * lifetime; listing servers is also what purges entries that have run out, and listing rooms is
 * built on it. While the directory is switched to unreachable, these calls fail with an error text
 * and leave the map as it was.
 */
#include "net/room_directory.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace net {

std::unique_ptr<RoomDirectory> MakeRedisRoomDirectory(const std::string& host, uint16_t port);

bool MemoryRoomDirectory::Publish(const DirectoryEntry& entry, double ttlSeconds,
                                  std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!reachable_) {
    if (error) *error = "the directory is unreachable";
    return false;
  }
  // A negative lifetime counts as zero, and such an entry is already expired at the next listing.
  const auto ttl = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(std::max(ttlSeconds, 0.0)));
  entries_[entry.serverId] = Stored{entry, Clock::now() + ttl};
  return true;
}

bool MemoryRoomDirectory::Withdraw(const std::string& serverId, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!reachable_) {
    if (error) *error = "the directory is unreachable";
    return false;
  }
  entries_.erase(serverId);
  return true;
}

bool MemoryRoomDirectory::ListOpenRooms(const std::string& exceptServerId,
                                        std::vector<DirectoryRoom>& out, std::string* error) {
  std::vector<DirectoryEntry> servers;
  out.clear();
  // ListServers takes the mutex, which is not recursive, so this method must not hold it here.
  if (!ListServers(exceptServerId, servers, error)) return false;
  for (const DirectoryEntry& server : servers) {
    out.insert(out.end(), server.openRooms.begin(), server.openRooms.end());
  }
  return true;
}

bool MemoryRoomDirectory::ListServers(const std::string& exceptServerId,
                                      std::vector<DirectoryEntry>& out, std::string* error) {
  std::lock_guard<std::mutex> lock(mutex_);
  out.clear();
  if (!reachable_) {
    if (error) *error = "the directory is unreachable";
    return false;
  }
  const auto now = Clock::now();
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Expiry is tested before the exclusion, so a stale entry of the excepted server is erased
    // too.
    if (it->second.expires <= now) {
      it = entries_.erase(it);
      continue;
    }
    if (it->first != exceptServerId) out.push_back(it->second.entry);
    ++it;
  }
  return true;
}

void MemoryRoomDirectory::SetReachable(bool reachable) {
  std::lock_guard<std::mutex> lock(mutex_);
  reachable_ = reachable;
}

std::unique_ptr<RoomDirectory> OpenRoomDirectory(const std::string& url, std::string* error) {
  constexpr std::string_view kScheme = "redis://";
  auto fail = [&](const std::string& why) -> std::unique_ptr<RoomDirectory> {
    if (error) *error = "room directory \"" + url + "\": " + why;
    return nullptr;
  };
  if (url.rfind(kScheme, 0) != 0) return fail("expected redis://HOST:PORT");
  std::string rest = url.substr(kScheme.size());
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  std::string host = rest;
  uint16_t port = 6379;
  const size_t colon = rest.rfind(':');
  if (colon != std::string::npos) {
    host = rest.substr(0, colon);
    const std::string digits = rest.substr(colon + 1);
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops at the first non-digit, so the end check is what refuses "6379/0"; 65536
    // parses but would wrap to 0 in the cast below.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value == 0 ||
        value > 65535) {
      return fail("the port must be a number from 1 to 65535");
    }
    port = static_cast<uint16_t>(value);
  }
  const bool hostOk = !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
    // isalnum is undefined for negative values, which a plain char may hold, hence the cast.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
  });
  if (!hostOk) return fail("the host must be a name or an IPv4 address");
  return MakeRedisRoomDirectory(host, port);
}

}  // namespace net
