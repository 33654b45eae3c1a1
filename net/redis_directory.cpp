// The room directory in Redis. Keys, all under "stripeveld:":
//   server:<id>  "<host>\n<port>\n<rooms>\n<players>", expiring after the time-to-live
//   rooms:<id>   a hash of room name -> "<free places>\n<port>\n<game version>", expiring with it;
//                the port is the room's own (a worker's), which may differ from the server's
//   servers      the set of server ids that have written an entry (pruned when theirs expired)
// Every value goes to Redis as a separate argument, never spliced into a command's text.

#include <hiredis/hiredis.h>

#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/room_directory.h"

namespace net {

namespace {

constexpr const char* kServersKey = "stripeveld:servers";
// Goes into the microseconds part of a timeval, so it has to stay below 1'000'000; a longer wait
// needs the seconds part as well.
constexpr long kTimeoutMicros = 300'000;  // per connect and per reply

std::string ServerKey(const std::string& id) { return "stripeveld:server:" + id; }
std::string RoomsKey(const std::string& id) { return "stripeveld:rooms:" + id; }

struct ContextFree {
  void operator()(redisContext* c) const { redisFree(c); }
};
struct ReplyFree {
  void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyFree>;

// The list starts with one empty part, so even empty input yields one field and fields[0] always
// exists. "a\n7777\n2\n5" gives four parts.
std::vector<std::string> SplitLines(const char* data, size_t size) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      parts.emplace_back();
    } else {
      parts.back() += data[i];
    }
  }
  return parts;
}

// The whole text must be one number that fits T: "", "77x" and, for a uint16_t, "70000" all fail.
// `out` may already hold the leading digits when a trailing character makes it fail.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

class RedisRoomDirectory final : public RoomDirectory {
 public:
  RedisRoomDirectory(std::string host, uint16_t port) : host_(std::move(host)), port_(port) {}

  // MULTI and EXEC make the entry, its room hash and the set membership change together, so no
  // other client sees the hash deleted but not yet filled again.
  bool Publish(const DirectoryEntry& entry, double ttlSeconds, std::string* error) override {
    // PX and PEXPIRE take whole milliseconds: 2.5 seconds become "2500", and any fraction of a
    // millisecond is cut off.
    const std::string ttlMs = std::to_string(static_cast<long long>(ttlSeconds * 1000.0));
    const std::string serverValue = entry.host + "\n" + std::to_string(entry.port) + "\n" +
                                    std::to_string(entry.rooms) + "\n" +
                                    std::to_string(entry.players);
    const std::string roomsKey = RoomsKey(entry.serverId);
    std::vector<std::vector<std::string>> commands;
    commands.push_back({"MULTI"});
    commands.push_back({"SET", ServerKey(entry.serverId), serverValue, "PX", ttlMs});
    // HSET only adds or overwrites fields. Without this DEL, a room that closed since the last
    // heartbeat would stay in the hash.
    commands.push_back({"DEL", roomsKey});
    // HSET without a field is an error, so a server with no open rooms simply has no hash; HGETALL
    // then answers with an empty array.
    if (!entry.openRooms.empty()) {
      std::vector<std::string> hset = {"HSET", roomsKey};
      for (const DirectoryRoom& room : entry.openRooms) {
        hset.push_back(room.name);
        // The version goes last because the reader takes everything after the second newline as
        // the version.
        hset.push_back(std::to_string(room.freePlaces) + "\n" +
                       std::to_string(room.port != 0 ? room.port : entry.port) + "\n" +
                       room.gameVersion);
      }
      commands.push_back(std::move(hset));
      // The DEL above also dropped the old expiry, so the new hash would live forever without
      // this.
      commands.push_back({"PEXPIRE", roomsKey, ttlMs});
    }
    // Does nothing when the id is already there, and brings it back if ListServers pruned it.
    commands.push_back({"SADD", kServersKey, entry.serverId});
    commands.push_back({"EXEC"});
    std::vector<Reply> replies;
    if (!Run(commands, replies, error)) return false;
    const redisReply* exec = replies.back().get();
    // The commands after MULTI are answered with a mere QUEUED; their results come inside the
    // array of EXEC, so only an array shows that the transaction ran.
    if (exec->type != REDIS_REPLY_ARRAY) return Failed("the heartbeat was not applied", error);
    return true;
  }

  // Missing keys and members are no error to Redis, so withdrawing twice also succeeds. If only
  // the DEL gets through, ListServers later prunes the id.
  bool Withdraw(const std::string& serverId, std::string* error) override {
    std::vector<Reply> replies;
    return Run({{"DEL", ServerKey(serverId), RoomsKey(serverId)}, {"SREM", kServersKey, serverId}},
               replies, error);
  }

  bool ListOpenRooms(const std::string& exceptServerId, std::vector<DirectoryRoom>& out,
                     std::string* error) override {
    std::vector<DirectoryEntry> servers;
    out.clear();
    if (!ListServers(exceptServerId, servers, error)) return false;
    for (const DirectoryEntry& server : servers) {
      out.insert(out.end(), server.openRooms.begin(), server.openRooms.end());
    }
    return true;
  }

  // Takes two round trips: one for the ids, then one pipeline with two reads per server. On
  // failure `out` is left empty.
  bool ListServers(const std::string& exceptServerId, std::vector<DirectoryEntry>& out,
                   std::string* error) override {
    out.clear();
    std::vector<Reply> replies;
    if (!Run({{"SMEMBERS", kServersKey}}, replies, error)) return false;
    std::vector<std::string> ids;
    const redisReply* members = replies[0].get();
    if (members->type != REDIS_REPLY_ARRAY) return Failed("unexpected reply to SMEMBERS", error);
    for (size_t i = 0; i < members->elements; ++i) {
      const redisReply* m = members->element[i];
      if (m->type != REDIS_REPLY_STRING) continue;
      std::string id(m->str, m->len);
      if (id != exceptServerId) ids.push_back(std::move(id));
    }
    if (ids.empty()) return true;

    std::vector<std::vector<std::string>> commands;
    for (const std::string& id : ids) {
      // The replies keep this order, so server i has its entry at 2 * i and its rooms at 2 * i +
      // 1; for i = 3 those are 6 and 7.
      commands.push_back({"GET", ServerKey(id)});
      commands.push_back({"HGETALL", RoomsKey(id)});
    }
    // Run clears `replies`, which frees the SMEMBERS reply. The ids were copied into strings
    // before that; `members` must not be used from here on.
    if (!Run(commands, replies, error)) return false;
    std::vector<std::string> expired;
    for (size_t i = 0; i < ids.size(); ++i) {
      const redisReply* server = replies[2 * i].get();
      const redisReply* rooms = replies[2 * i + 1].get();
      // A GET on an expired key answers nil, which marks the id for pruning. An entry that exists
      // but cannot be parsed is skipped below and keeps its id.
      if (server->type != REDIS_REPLY_STRING) {
        expired.push_back(ids[i]);
        continue;
      }
      const std::vector<std::string> fields = SplitLines(server->str, server->len);
      uint16_t port = 0;
      if (fields.size() < 2 || !ParseNumber(fields[1], port)) continue;
      DirectoryEntry& entry = out.emplace_back();
      entry.serverId = ids[i];
      entry.host = fields[0];
      entry.port = port;
      if (fields.size() >= 4) {
        ParseNumber(fields[2], entry.rooms);
        ParseNumber(fields[3], entry.players);
      }
      if (rooms->type != REDIS_REPLY_ARRAY) continue;
      // HGETALL answers with names and values in turn, hence the step of two.
      for (size_t k = 0; k + 1 < rooms->elements; k += 2) {
        const redisReply* name = rooms->element[k];
        const redisReply* value = rooms->element[k + 1];
        if (name->type != REDIS_REPLY_STRING || value->type != REDIS_REPLY_STRING) continue;
        const std::string text(value->str, value->len);
        const size_t newline = text.find('\n');
        // For "3\n7777\n1.2" the newlines are at 1 and 6: the port is the 4 characters from 2, and
        // the version starts at 7.
        const size_t second = newline == std::string::npos ? newline : text.find('\n', newline + 1);
        unsigned free = 0;
        uint16_t roomPort = 0;
        // The newline test comes first because the substrings after it depend on both positions.
        // Full rooms are left out, and the upper bound protects the cast to uint8_t below, where
        // 300 would become 44.
        if (second == std::string::npos || !ParseNumber(text.substr(0, newline), free) ||
            free == 0 || free > 255 ||
            !ParseNumber(text.substr(newline + 1, second - newline - 1), roomPort) ||
            roomPort == 0) {
          continue;
        }
        entry.openRooms.push_back(
            DirectoryRoom{ids[i], fields[0], roomPort, std::string(name->str, name->len),
                          text.substr(second + 1), static_cast<uint8_t>(free)});
      }
    }
    if (!expired.empty()) {
      // A failure here is ignored, since the listing is already complete and the next one tries
      // again. A server that came back in the meantime is added again by its next Publish.
      std::vector<std::string> srem = {"SREM", kServersKey};
      srem.insert(srem.end(), expired.begin(), expired.end());
      std::vector<Reply> ignored;
      Run({srem}, ignored, nullptr);
    }
    return true;
  }

  std::string Describe() const override { return "redis://" + host_ + ":" + std::to_string(port_); }

 private:
  // Returns false so that callers can set the message and leave in one statement; `error` may be
  // null.
  static bool Failed(const std::string& why, std::string* error) {
    if (error) *error = why;
    return false;
  }

  // A hiredis context with its error set cannot be used again, so it is freed and a new one
  // opened.
  bool EnsureConnected(std::string* error) {
    if (context_ && context_->err == 0) return true;
    context_.reset();
    const timeval timeout{0, kTimeoutMicros};
    context_.reset(redisConnectWithTimeout(host_.c_str(), port_, timeout));
    if (!context_) return Failed("out of memory for the Redis connection", error);
    if (context_->err != 0) {
      // errstr lives inside the context, so it is copied before the reset frees it.
      const std::string why = context_->errstr;
      context_.reset();
      return Failed("cannot reach Redis at " + Describe() + ": " + why, error);
    }
    // The timeout given to the connect does not cover later reads and writes, so it is set for
    // those separately.
    redisSetTimeout(context_.get(), timeout);
    return true;
  }

  // Sends the commands as one pipeline and reads a reply for each; any error reply or a broken
  // connection fails the whole call (and the next call reconnects).
  bool Run(const std::vector<std::vector<std::string>>& commands, std::vector<Reply>& replies,
           std::string* error) {
    replies.clear();
    if (!EnsureConnected(error)) return false;
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const auto& command : commands) {
      argv.clear();
      lengths.clear();
      for (const std::string& arg : command) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
      }
      // hiredis copies the arguments into its output buffer, so both arrays can be reused for the
      // next command. The explicit lengths let names contain spaces or zero bytes.
      if (redisAppendCommandArgv(context_.get(), static_cast<int>(argv.size()), argv.data(),
                                 lengths.data()) != REDIS_OK) {
        return Broken(error);
      }
    }
    // Every reply is read, even after an error one, so the next call starts in step.
    std::string refused;
    for (size_t i = 0; i < commands.size(); ++i) {
      void* raw = nullptr;
      // The first call also sends the buffered commands. After a timeout the reply could still
      // arrive and be taken for a later command's, so Broken drops the connection.
      if (redisGetReply(context_.get(), &raw) != REDIS_OK || raw == nullptr) return Broken(error);
      Reply reply(static_cast<redisReply*>(raw));
      // Keeps the first refusal: when a command inside MULTI is refused, the error from EXEC that
      // follows only repeats that something failed.
      if (reply->type == REDIS_REPLY_ERROR && refused.empty()) {
        refused = "Redis refused " + commands[i][0] + ": " + std::string(reply->str, reply->len);
      }
      replies.push_back(std::move(reply));
    }
    if (!refused.empty()) return Failed(refused, error);
    return true;
  }

  bool Broken(std::string* error) {
    const std::string why = context_ ? context_->errstr : "no connection";
    context_.reset();
    return Failed("lost Redis at " + Describe() + ": " + why, error);
  }

  std::string host_;
  uint16_t port_;
  // Null until the first call and after a break. A hiredis context is not made for use by several
  // threads at once, so calls on one directory must not overlap.
  std::unique_ptr<redisContext, ContextFree> context_;
};

}  // namespace

// Does not connect yet: an unreachable Redis shows up as a failed first call.
std::unique_ptr<RoomDirectory> MakeRedisRoomDirectory(const std::string& host, uint16_t port) {
  return std::make_unique<RedisRoomDirectory>(host, port);
}

}  // namespace net
