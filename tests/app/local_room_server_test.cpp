/*
 * Checks how a typed server address is split into host and port, and how a probe tells the game's
 * own room server from another program on a port, using real sockets on the loopback address.
 */
#include "app/frontend/local_room_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "game/online/online_service.h"
#include "net/room_server.h"

namespace {

TEST(ServerAddress, ReadsHostAndPortAndExplainsTheRest) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    uint16_t port;
  };
  // The port must be a whole number from 1 to 65535: 65535 passes, while 0 and 65536 are refused,
  // and so is 47a10 despite its leading digits. An empty host or one with a space is refused too.
  const Case cases[] = {
      {"192.168.1.20:47610", true, "192.168.1.20", 47610},
      {"rooms.example:1", true, "rooms.example", 1},
      {"localhost:65535", true, "localhost", 65535},
      {"localhost", false, "", 0},
      {":47610", false, "", 0},
      {"localhost:", false, "", 0},
      {"localhost:0", false, "", 0},
      {"localhost:65536", false, "", 0},
      {"localhost:47a10", false, "", 0},
      {"a b:47610", false, "", 0},
  };
  for (const Case& c : cases) {
    std::string host, error;
    uint16_t port = 0;
    EXPECT_EQ(app::ParseServerAddress(c.text, host, port, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(host, c.host) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    } else {
      // Each refusal must name the expected form, so the user sees what to type.
      EXPECT_NE(error.find("HOST:PORT"), std::string::npos) << c.text;
    }
  }
}

// The game tells its own room server from a port held by something else.
TEST(LocalRoomServer, ProbeTellsOurServerFromAnotherProgram) {
  net::RoomServerConfig config;
  config.bindAddress = "127.0.0.1";
  config.statusIntervalSeconds = 0;
  net::RoomServer server(config);
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  EXPECT_TRUE(app::LocalRoomServer::Probe(server.Port(), game::kGameVersion, 2.0));

  // A plain UDP socket that never answers.
  const int other = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(other, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads back which one, in network
  // byte order, hence the ntohs.
  address.sin_port = 0;
  ASSERT_EQ(bind(other, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  socklen_t length = sizeof(address);
  ASSERT_EQ(getsockname(other, reinterpret_cast<sockaddr*>(&address), &length), 0);
  // Starts as true so the check below proves that Probe itself writes false: silence does not
  // count as another version.
  bool otherVersion = true;
  EXPECT_FALSE(
      app::LocalRoomServer::Probe(ntohs(address.sin_port), game::kGameVersion, 0.3, &otherVersion));
  EXPECT_FALSE(otherVersion);
  close(other);
}

}  // namespace
