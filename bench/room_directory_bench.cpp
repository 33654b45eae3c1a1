// The cost of a room service spread over several servers: one server's heartbeat to Redis (its
// entry written, the others' open rooms read back), and a join random that a server answers
// with a redirect, measured from the request to the player standing in the room on the other
// server. Needs redis-server; skipped with a message without it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "net/room_directory.h"
#include "tests/net/net_fixture.h"
#include "tests/net/spawned_program.h"

namespace {

using namespace net;
using namespace net::testing;
using Clock = std::chrono::steady_clock;

// One Redis for the whole program, started on first use.
struct Redis {
  Redis() {
    const std::string program = FindProgram("redis-server");
    if (program.empty()) return;
    log = std::filesystem::temp_directory_path() / "stripeveld-bench-redis.log";
    const uint16_t port = FreePort(SOCK_STREAM);
    url = "redis://127.0.0.1:" + std::to_string(port);
    child.Start({program, "--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "",
                 "--appendonly", "no"},
                log);
    std::string error;
    auto probe = OpenRoomDirectory(url, &error);
    std::vector<DirectoryRoom> rooms;
    ready = probe && PumpUntil([] {}, [&] { return probe->ListOpenRooms("", rooms, &error); });
  }
  Child child;
  std::filesystem::path log;
  std::string url;
  bool ready = false;
};

Redis& SharedRedis() {
  static Redis redis;
  return redis;
}

void ReportPercentiles(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

// A server with 100 open rooms among four servers that each have as many.
void BM_DirectoryHeartbeat(benchmark::State& state) {
  Redis& redis = SharedRedis();
  if (!redis.ready) return state.SkipWithError("redis-server is not installed or did not start");
  std::string error;
  auto directory = OpenRoomDirectory(redis.url, &error);
  std::vector<DirectoryEntry> entries(4);
  for (size_t s = 0; s < entries.size(); ++s) {
    DirectoryEntry& e = entries[s];
    e.serverId = "10.0.0." + std::to_string(s + 1) + ":47610";
    e.host = "10.0.0." + std::to_string(s + 1);
    e.port = 47610;
    for (int r = 0; r < 100; ++r) {
      e.openRooms.push_back(DirectoryRoom{e.serverId, e.host, e.port,
                                          "room-" + std::to_string(r) + "-abcdef", "1.0", 3});
    }
    directory->Publish(e, 60.0, &error);
  }
  std::vector<DirectoryRoom> remote;
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = Clock::now();
    const bool ok = directory->Publish(entries[0], 3.0, &error) &&
                    directory->ListOpenRooms(entries[0].serverId, remote, &error);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!ok) return state.SkipWithError(error.c_str());
  }
  state.counters["rooms_read"] = static_cast<double>(remote.size());
  ReportPercentiles(state, ms);
  for (const DirectoryEntry& e : entries) directory->Withdraw(e.serverId, &error);
}
BENCHMARK(BM_DirectoryHeartbeat)->Unit(benchmark::kMillisecond)->Iterations(500);

// A room on server A, a player on server B: join random, the redirect, the new connection, the
// join; or, for comparison, the player on A itself. Each pass leaves and connects again.
void JoinRandom(benchmark::State& state, bool redirected) {
  Redis& redis = SharedRedis();
  if (!redis.ready) return state.SkipWithError("redis-server is not installed or did not start");
  std::string error;
  std::vector<std::unique_ptr<RoomServer>> servers;
  for (int i = 0; i < 2; ++i) {
    RoomServerConfig config;
    config.bindAddress = "127.0.0.1";
    config.statusIntervalSeconds = 0;
    config.heartbeatSeconds = 0.05;
    config.directory = OpenRoomDirectory(redis.url, &error);
    servers.push_back(std::make_unique<RoomServer>(config));
    if (!servers.back()->Start(&error)) return state.SkipWithError(error.c_str());
  }
  TestClient host;
  if (!EnterRoom(host, servers[0]->Port(), 16)) return state.SkipWithError("no room on A");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  std::vector<double> ms;
  for (auto _ : state) {
    state.PauseTiming();
    TestClient player;
    player.client.Connect("127.0.0.1", servers[redirected ? 1 : 0]->Port());
    auto step = ServiceAll({&host, &player});
    PumpUntil(step, [&] { return player.client.IsConnectedAndReady(); });
    state.ResumeTiming();
    const auto start = Clock::now();
    player.client.JoinRandomRoom();
    const bool joined = PumpUntil(step, [&] { return player.client.InRoom(); });
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    state.PauseTiming();
    if (!joined) return state.SkipWithError("the redirected join did not arrive");
    player.client.LeaveRoom();
    player.client.Disconnect();
    PumpUntil(
        step, [] { return false; }, 0.02);  // the leave reaches A
    state.ResumeTiming();
  }
  ReportPercentiles(state, ms);
}

void BM_JoinRandomHere(benchmark::State& state) { JoinRandom(state, false); }
BENCHMARK(BM_JoinRandomHere)->Unit(benchmark::kMillisecond)->Iterations(200);
void BM_JoinRandomThroughARedirect(benchmark::State& state) { JoinRandom(state, true); }
BENCHMARK(BM_JoinRandomThroughARedirect)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
