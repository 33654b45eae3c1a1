#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "tests/net/net_fixture.h"
#include "tests/net/spawned_program.h"

namespace net::testing {
namespace {

struct LoadReport {
  int exitCode = -1;
  std::string text;
  int roomsHeld = -1;
  double p50 = -1.0, p99 = -1.0, loss = -1.0;
  long frames = -1, damage = -1, redirects = -1;
};

// Runs the load generator to its end and reads its summary line.
LoadReport RunLoad(const std::vector<std::string>& args) {
  const std::filesystem::path log =
      std::filesystem::temp_directory_path() /
      ("stripeveld-loadgen-test-" + std::to_string(getpid()) + ".log");
  std::vector<std::string> argv = {STRIPEVELD_LOADGEN_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  Child child;
  LoadReport r;
  if (!child.Start(argv, log)) return r;
  r.exitCode = child.Wait();
  std::ifstream in(log);
  std::stringstream all;
  all << in.rdbuf();
  r.text = all.str();
  std::filesystem::remove(log);
  std::smatch m;
  const std::regex line(
      "rooms (\\d+)/\\d+ .*p50 ([0-9.]+) ms, p99 ([0-9.]+) ms, .*loss (-?[0-9.]+)%, frames (\\d+), "
      "damage seen (\\d+), redirects (\\d+)");
  if (std::regex_search(r.text, m, line)) {
    r.roomsHeld = std::stoi(m[1]);
    r.p50 = std::stod(m[2]);
    r.p99 = std::stod(m[3]);
    r.loss = std::stod(m[4]);
    r.frames = std::stol(m[5]);
    r.damage = std::stol(m[6]);
    r.redirects = std::stol(m[7]);
  }
  return r;
}

// A short run against a server of two workers, with players on hosts of their own or sharing
// one: every room fills, every frame sent while measuring arrives once at each of three
// room-mates with a believable latency, and the bites get through the server's checks. A frame
// whose send time is not where the receiver reads it counts no frame at all.
TEST(LoadGenerator, FillsTheRoomsAndMeasuresEveryFrameOfAShortRun) {
  struct Case {
    const char* clientsPerHost;
    bool bare;
  };
  const Case cases[] = {{"1", false}, {"8", false}, {"8", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bare ? "bare relay" : "room server") + ", clients per host " +
                 c.clientsPerHost);
    RoomServerConfig config;
    config.threads = 2;
    config.hostsPerThread = 2;
    config.maxPeers = 64;
    auto server = StartServer(config);
    constexpr int kRooms = 6;
    constexpr double kSeconds = 1.5, kHz = 10.0;
    std::vector<std::string> args = {"--rooms",
                                     std::to_string(kRooms),
                                     "--seconds",
                                     "1.5",
                                     "--hz",
                                     "10",
                                     "--threads",
                                     "2",
                                     "--damage-every",
                                     "0.3",
                                     "--join-seconds",
                                     "10",
                                     "--clients-per-host",
                                     c.clientsPerHost};
    if (c.bare) {
      args.push_back("--bare-relay");
    } else {
      args.push_back("--server");
      args.push_back("127.0.0.1:" + std::to_string(server->Port()));
    }
    const LoadReport r = RunLoad(args);
    ASSERT_EQ(r.exitCode, 0) << r.text;
    ASSERT_EQ(r.roomsHeld, kRooms) << r.text;
    // Each of 24 players sends about 15 frames in the window, each to three room-mates.
    const double expected = kRooms * 4 * 3 * kHz * kSeconds;
    EXPECT_GT(static_cast<double>(r.frames), 0.8 * expected) << r.text;
    EXPECT_LT(static_cast<double>(r.frames), 1.2 * expected) << r.text;
    EXPECT_GE(r.loss, 0.0) << r.text;
    EXPECT_LT(r.loss, 2.0) << r.text;
    EXPECT_GT(r.p99, 0.0) << r.text;
    EXPECT_LE(r.p50, r.p99) << r.text;
    EXPECT_LT(r.p99, 500.0) << "a latency from a misread send time: " << r.text;
    if (c.bare) {
      EXPECT_EQ(r.damage, 0) << r.text;
      EXPECT_EQ(server->Stats().peers, 0u) << "the bare relay ran in the generator itself";
    } else {
      EXPECT_GT(r.damage, 0) << r.text;
      EXPECT_EQ(server->Stats().TotalRejected(), 0u) << "the generator speaks the protocol";
    }
  }
}

}  // namespace
}  // namespace net::testing
