// Three stripeveld-server processes sharing one Redis: players meet across them, and the
// service goes on when one of the servers is killed.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <thread>

#include "net/room_directory.h"
#include "tests/net/net_fixture.h"
#include "tests/net/spawned_program.h"

namespace net::testing {
namespace {

class RoomServiceOnRedis : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string redis = FindProgram("redis-server");
    if (redis.empty()) {
      GTEST_SKIP() << "redis-server is not installed (Debian: redis-server); the room "
                      "directory's Redis test needs it";
    }
    logs_ = std::filesystem::temp_directory_path() /
            ("stripeveld-directory-" + std::to_string(getpid()));
    std::filesystem::create_directories(logs_);
    const uint16_t redisPort = FreePort(SOCK_STREAM);
    url_ = "redis://127.0.0.1:" + std::to_string(redisPort);
    redisArgs_ = {redis,    "--port",       std::to_string(redisPort),
                  "--bind", "127.0.0.1",    "--save",
                  "",       "--appendonly", "no"};
    ASSERT_TRUE(redis_.Start(redisArgs_, logs_ / "redis.log"));
    std::string error;
    watcher_ = OpenRoomDirectory(url_, &error);
    ASSERT_NE(watcher_, nullptr) << error;
    std::vector<DirectoryRoom> rooms;
    ASSERT_TRUE(PumpUntil([] {}, [&] { return watcher_->ListOpenRooms("", rooms, &error); }))
        << "Redis did not come up: " << error;

    for (size_t i = 0; i < servers_.size(); ++i) {
      ports_[i] = FreePort(SOCK_DGRAM);
      ASSERT_TRUE(servers_[i].Start(
          {STRIPEVELD_SERVER_PROGRAM, "--bind", "127.0.0.1", "--port", std::to_string(ports_[i]),
           "--directory", url_, "--heartbeat", "0.1", "--directory-ttl", "1", "--status-interval",
           "0", "--hosts", "1", "--threads", "2"},
          logs_ / ("server" + std::to_string(i) + ".log")));
    }
  }

  void TearDown() override {
    for (Child& server : servers_) server.Kill(SIGKILL);
    redis_.Kill(SIGKILL);
    if (!logs_.empty() && !HasFailure()) std::filesystem::remove_all(logs_);
  }

  std::unique_ptr<TestClient> NewClient() {
    TransportSettings transport;
    transport.timeoutMs = 2000;  // a killed server is noticed within the test's patience
    return std::make_unique<TestClient>("1.0", transport);
  }
  bool Enter(TestClient& c, size_t server) {
    const bool in = EnterRoom(c, ports_[server], 4, 10.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // three heartbeats
    return in;
  }

  std::filesystem::path logs_;
  std::string url_;
  std::vector<std::string> redisArgs_;
  Child redis_;
  std::array<Child, 3> servers_;
  std::array<uint16_t, 3> ports_{};
  std::unique_ptr<RoomDirectory> watcher_;
};

TEST_F(RoomServiceOnRedis, TwelvePlayersMeetAcrossThreeServersAndTheRestGoOnWhenOneDies) {
  // Each player joins the server of its turn; join random sends it to the open room wherever
  // that is, on another worker or another server, so the twelve fill three rooms of four.
  std::vector<std::unique_ptr<TestClient>> clients;
  std::vector<TestClient*> all;
  for (size_t i = 0; i < 12; ++i) {
    clients.push_back(NewClient());
    all.push_back(clients.back().get());
    ASSERT_TRUE(Enter(*clients.back(), i % 3)) << "player " << i << "; logs in " << logs_;
  }
  auto step = ServiceAll(all);
  std::map<std::string, std::vector<TestClient*>> rooms;
  for (auto& c : clients) rooms[c->client.CurrentRoom()->name].push_back(c.get());
  ASSERT_EQ(rooms.size(), 3u);
  for (auto& [name, members] : rooms) EXPECT_EQ(members.size(), 4u) << name;

  // One more player on the first server has an open room there, which the directory lists.
  auto extra = NewClient();
  all.push_back(extra.get());
  step = ServiceAll(all);
  ASSERT_TRUE(Enter(*extra, 0));
  const std::string firstServer = "127.0.0.1:" + std::to_string(ports_[0]);
  std::vector<DirectoryRoom> open;
  std::string error;
  ASSERT_TRUE(PumpUntil(step, [&] {
    return watcher_->ListOpenRooms("", open, &error) && open.size() == 1 &&
           open[0].serverId == firstServer;
  }));
  // Each server has two workers: the room is listed with its worker's own port, so a client
  // sent there meets the worker that holds it rather than whichever the kernel picks.
  EXPECT_NE(open[0].port, ports_[0]);
  EXPECT_NE(open[0].port, 0);

  // Kill the first server outright.
  const std::string deadRoom = clients[0]->client.CurrentRoom()->name;
  servers_[0].Kill(SIGKILL);
  // Its entry expires with its time-to-live.
  ASSERT_TRUE(PumpUntil(
      step, [&] { return watcher_->ListOpenRooms("", open, &error) && open.empty(); }, 5.0));

  // The other rooms play on: a message goes round each of them.
  for (auto& [name, members] : rooms) {
    if (name == deadRoom) continue;
    for (TestClient* c : members) c->client.Instantiate("Player", Vec3{}, Quat{}, 0, {});
    ASSERT_TRUE(PumpUntil(step, [&] {
      for (TestClient* c : members) {
        if (c->spawned.size() < 4) return false;
      }
      return true;
    }));
    TestClient* speaker = members[0];
    speaker->client.SendMessage(speaker->spawned.front(), "Howl", MessageTarget::kAllViaServer, {});
    ASSERT_TRUE(PumpUntil(step, [&] {
      for (TestClient* c : members) {
        if (c->messages.empty()) return false;
      }
      return true;
    })) << name;
  }

  // The dead server's players took the left-room path and find a room on a live server.
  std::vector<TestClient*> orphans = rooms[deadRoom];
  orphans.push_back(extra.get());
  ASSERT_TRUE(PumpUntil(
      step,
      [&] {
        for (TestClient* c : orphans) {
          if (c->client.Status() != ClientStatus::kDisconnected) return false;
        }
        return true;
      },
      10.0));
  for (TestClient* c : orphans) EXPECT_TRUE(c->Has("left"));
  std::set<std::string> newRooms;
  for (size_t i = 0; i < orphans.size(); ++i) {
    TestClient* c = orphans[i];
    c->log.clear();
    ASSERT_TRUE(Enter(*c, 1 + i % 2)) << "orphan " << i;
    newRooms.insert(c->client.CurrentRoom()->name);
  }
  EXPECT_LE(newRooms.size(), 2u);  // four in one room, the fifth in a new one
  for (auto& c : clients) EXPECT_TRUE(c->client.InRoom());
}

TEST_F(RoomServiceOnRedis, ServersKeepTheirRoomsWithoutRedisAndRegisterAgainWhenItIsBack) {
  auto first = NewClient();
  ASSERT_TRUE(Enter(*first, 0));
  std::vector<DirectoryRoom> open;
  std::string error;
  auto step = ServiceAll({first.get()});
  ASSERT_TRUE(
      PumpUntil(step, [&] { return watcher_->ListOpenRooms("", open, &error) && !open.empty(); }));

  redis_.Kill(SIGKILL);
  EXPECT_FALSE(watcher_->ListOpenRooms("", open, &error));
  EXPECT_NE(error.find("Redis"), std::string::npos) << error;
  // The second server says so in its log once its heartbeat has failed.
  const std::filesystem::path log = logs_ / "server1.log";
  ASSERT_TRUE(PumpUntil([] {},
                        [&] {
                          std::ifstream in(log);
                          const std::string text((std::istreambuf_iterator<char>(in)),
                                                 std::istreambuf_iterator<char>());
                          return text.find("unreachable") != std::string::npos;
                        }));
  auto second = NewClient();
  std::string refused;
  RoomCallbacks callbacks;
  callbacks.onCreateRoomFailed = [&](const std::string& reason) { refused = reason; };
  second->client.AddCallbacks(callbacks);
  step = ServiceAll({first.get(), second.get()});
  ASSERT_TRUE(second->client.Connect("127.0.0.1", ports_[1]));
  ASSERT_TRUE(PumpUntil(step, [&] { return second->client.IsConnectedAndReady(); }));
  second->client.CreateRoom(RoomOptions{4});
  ASSERT_TRUE(PumpUntil(step, [&] { return !refused.empty(); }));
  EXPECT_TRUE(first->client.InRoom());

  ASSERT_TRUE(redis_.Start(redisArgs_, logs_ / "redis-again.log"));
  ASSERT_TRUE(PumpUntil(
      step, [&] { return watcher_->ListOpenRooms("", open, &error) && !open.empty(); }, 10.0))
      << error;
  EXPECT_EQ(open[0].name, first->client.CurrentRoom()->name);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the second server reads it too
  second->client.JoinRandomRoom();
  ASSERT_TRUE(PumpUntil(step, [&] { return second->client.InRoom(); }));
  EXPECT_EQ(second->client.CurrentRoom()->name, first->client.CurrentRoom()->name);
}

}  // namespace
}  // namespace net::testing
