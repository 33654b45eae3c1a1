// Three stripeveld-server processes sharing one Redis: players meet across them, and the
// service goes on when one of the servers is killed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "net/room_directory.h"
#include "tests/net/net_fixture.h"

extern char** environ;

namespace net::testing {
namespace {

// A program run for the test, killed when the test ends however it ends.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Kill(SIGKILL); }

  bool Start(const std::vector<std::string>& args, const std::filesystem::path& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) pid_ = -1;
    return rc == 0;
  }

  void Kill(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// A port nothing listens on right now (the system's pick for a socket closed at once).
uint16_t FreePort(int type) {
  const int fd = socket(AF_INET, type, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  uint16_t port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

std::string FindProgram(const std::string& name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/usr/sbin"}) {
    const std::filesystem::path path = std::filesystem::path(dir) / name;
    if (access(path.c_str(), X_OK) == 0) return path.string();
  }
  return {};
}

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
    ASSERT_TRUE(redis_.Start({redis, "--port", std::to_string(redisPort), "--bind", "127.0.0.1",
                              "--save", "", "--appendonly", "no"},
                             logs_ / "redis.log"));
    std::string error;
    watcher_ = OpenRoomDirectory(url_, &error);
    ASSERT_NE(watcher_, nullptr) << error;
    std::vector<DirectoryRoom> rooms;
    ASSERT_TRUE(PumpUntil([] {}, [&] { return watcher_->ListOpenRooms("", rooms, &error); }))
        << "Redis did not come up: " << error;

    for (size_t i = 0; i < servers_.size(); ++i) {
      ports_[i] = FreePort(SOCK_DGRAM);
      ASSERT_TRUE(
          servers_[i].Start({STRIPEVELD_SERVER_PROGRAM, "--bind", "127.0.0.1", "--port",
                             std::to_string(ports_[i]), "--directory", url_, "--heartbeat", "0.1",
                             "--directory-ttl", "1", "--status-interval", "0", "--hosts", "1"},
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
  Child redis_;
  std::array<Child, 3> servers_;
  std::array<uint16_t, 3> ports_{};
  std::unique_ptr<RoomDirectory> watcher_;
};

TEST_F(RoomServiceOnRedis, TwelvePlayersMeetAcrossThreeServersAndTheRestGoOnWhenOneDies) {
  // Each player joins the server of its turn; join random sends it to the open room wherever
  // that is, so the twelve fill three rooms of four.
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

}  // namespace
}  // namespace net::testing
