/*
 * Finds or starts a room server on this machine, and decides which server the game's online rooms
 * use. ConfigureOnline stores either a parsed address or a callback that runs Ensure when a local
 * server is wanted. Ensure probes the port as a client, and if nobody answers it spawns this
 * program again with kOption and waits for one line over a pipe. Serve is the other end of that
 * pipe: it prints "ready" or "busy", and later stops by itself when no peers are left. The exact
 * word "ready" is the contract between the two processes.
 */
#include "app/frontend/local_room_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "game/online/online_service.h"
#include "net/room_client.h"
#include "net/room_server.h"
#include "net/room_server_config.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// Shared with a signal handler, which may portably do little more than write a volatile
// sig_atomic_t. Serve's loop polls it.
volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

/// Starts this program again as the server, detached in a session of its own so it outlives
/// us; its first line of output comes back through `readFd`. False when no process could be made.
bool Spawn(uint16_t port, int& readFd) {
  // Forks twice: the middle process leads the new session and exits, and the grandchild becomes
  // the server. On success the caller owns `readFd` and must close it.
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (child == 0) {
    // The middle process exits at once, so the server is nobody's child to wait for.
    setsid();
    const pid_t grandchild = fork();
    // _exit rather than exit, so the forked copy neither runs the game's exit handlers nor flushes
    // its buffered output a second time.
    if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    close(fds[1]);
    // Nothing of the game's (its store, its window) stays open in the server.
    for (int fd = STDERR_FILENO + 1; fd < 1024; ++fd) close(fd);
    const std::string portText = std::to_string(port);
    const char* argv[] = {"stripeveld", LocalRoomServer::kOption, portText.c_str(), nullptr};
    // Reached in the grandchild only. execv returns just on failure, and then the process must end
    // here instead of running on as a second game.
    execv("/proc/self/exe", const_cast<char* const*>(argv));
    _exit(127);
  }
  // The parent gives up its write end; otherwise ReadLine would not see end of file if the server
  // died without a word.
  close(fds[1]);
  int status = 0;
  // Reaps the middle process so it does not stay a zombie. The wait is short, since that process
  // exits right after its fork.
  waitpid(child, &status, 0);
  readFd = fds[0];
  return true;
}

/// The server's first line, or empty when it said nothing within `seconds`.
std::string ReadLine(int fd, double seconds) {
  std::string line;
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(seconds));
  while (Clock::now() < deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    // Waits at least 1 ms, so a remainder rounded down to 0 does not spin. A timeout or an
    // interrupted poll both go back to the deadline test.
    if (poll(&p, 1, static_cast<int>(std::max<long long>(left, 1))) <= 0) continue;
    char c = 0;
    // Reads single bytes to stop exactly at the newline. At the deadline or end of file the part
    // received so far is returned, and Ensure does not take a cut-off "ready" for success.
    const ssize_t n = read(fd, &c, 1);
    if (n <= 0) break;
    if (c == '\n') break;
    line += c;
  }
  return line;
}

}  // namespace

bool LocalRoomServer::Probe(uint16_t port, const std::string& gameVersion, double seconds,
                            bool* otherVersion) {
  net::TransportSettings transport;
  // Half a second longer than the wait below, so the loop's own deadline decides: 0.3 s gives a
  // transport timeout of 800 ms.
  transport.timeoutMs = static_cast<uint32_t>(seconds * 1000.0) + 500;
  net::RoomClient client(net::RoomClientSettings{gameVersion, transport});
  if (!client.Connect("127.0.0.1", port)) return false;
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(seconds));
  while (Clock::now() < deadline) {
    client.Service();
    if (client.IsConnectedAndReady()) {
      client.Disconnect();
      client.Service();
      return true;
    }
    if (client.Status() == net::ClientStatus::kDisconnected) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Written only on this path, not on success or when Connect fails, so the caller must initialise
  // it.
  if (otherVersion)
    *otherVersion = client.serverReason() == net::DisconnectReason::kProtocolVersion;
  return false;
}

bool LocalRoomServer::Ensure(uint16_t port, const std::string& gameVersion, std::string& error) {
  const std::string where = "127.0.0.1:" + std::to_string(port);
  bool otherVersion = false;
  if (Probe(port, gameVersion, 0.3, &otherVersion)) return true;
  if (otherVersion) {
    error = "A room server of another version of the game runs on " + where +
            ". Close it, or start stripeveld with --server HOST:PORT.";
    return false;
  }
  int fd = -1;
  if (!Spawn(port, fd)) {
    error =
        "The local room server could not be started (" + std::string(std::strerror(errno)) + ").";
    return false;
  }
  // With the probes of 0.3 s and 1 s around it, this wait can hold the caller for a little over 6
  // s at worst.
  const std::string said = ReadLine(fd, 5.0);
  close(fd);
  if (said == "ready") return true;
  // Another copy of the game may have started one a moment ago.
  if (Probe(port, gameVersion, 1.0, &otherVersion)) return true;
  error = "UDP port " + std::to_string(port) + " on 127.0.0.1 is taken by another program, " +
          "so no room server can run there. Free it, or run stripeveld-server --port P and " +
          "start the game with --server 127.0.0.1:P.";
  return false;
}

int LocalRoomServer::Serve(uint16_t port, double idleSeconds) {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGHUP, SIG_IGN);  // the terminal of the game that started it may close
  net::RoomServerConfig config;
  config.bindAddress = "127.0.0.1";
  config.port = port;
  config.statusIntervalSeconds = 0.0;
  net::RoomServer server(config);
  std::string error;
  if (!server.Start(&error)) {
    std::printf("busy: %s\n", error.c_str());
    // Standard output is a pipe here and so fully buffered; without the flush the waiting game
    // would not see the line in time.
    std::fflush(stdout);
    return 3;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  // Nobody reads on: the output goes nowhere from here.
  if (const int null = open("/dev/null", O_WRONLY); null >= 0) {
    // The starter closes its end of the pipe after one line, and a later write to it would raise
    // SIGPIPE.
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    close(null);
  }
  double idle = 0.0;
  constexpr double kStep = 0.5;
  while (!stopRequested && idle < idleSeconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(kStep));
    // Counts half-second samples without peers in a row; one sample with a peer starts the count
    // again. The default of 60 s takes 120 empty samples, and a server nobody ever joins ends the
    // same way.
    idle = server.Stats().peers == 0 ? idle + kStep : 0.0;
  }
  server.Stop();
  return 0;
}

bool ParseServerAddress(const std::string& text, std::string& host, uint16_t& port,
                        std::string& error) {
  const size_t colon = text.rfind(':');
  const auto bad = [&](const std::string& why) {
    error =
        "--server must be HOST:PORT, like 192.168.1.20:" + std::to_string(net::kDefaultRoomPort) +
        " (" + why + " in \"" + text + "\")";
    return false;
  };
  if (colon == std::string::npos || colon == 0) return bad("no host");
  const std::string portText = text.substr(colon + 1);
  // At most five digits and nothing else, so stoi cannot throw or meet a sign. "host:70000" passes
  // here and is refused by the range test below.
  if (portText.empty() || portText.size() > 5 ||
      portText.find_first_not_of("0123456789") != std::string::npos) {
    return bad("no port");
  }
  const int value = std::stoi(portText);
  if (value < 1 || value > 65535) return bad("port out of 1..65535");
  host = text.substr(0, colon);
  // `host` is already overwritten at this point, so callers should use the outputs only when the
  // result is true.
  if (host.find_first_of(" /") != std::string::npos) return bad("not a host name");
  port = static_cast<uint16_t>(value);
  return true;
}

bool ConfigureOnline(const std::string& server, std::string& error) {
  game::OnlineSettings settings;
  if (!server.empty()) {
    if (!ParseServerAddress(server, settings.host, settings.port, error)) return false;
    settings.localServer = false;
  } else {
    settings.host = "127.0.0.1";
    settings.port = net::kDefaultRoomPort;
    settings.localServer = true;
    // Captures copies, because `settings` is moved away below and the callback runs later. No
    // server is started here.
    settings.prepareLocalServer = [port = settings.port,
                                   version = settings.gameVersion](std::string& why) {
      return LocalRoomServer::Ensure(port, version, why);
    };
  }
  game::OnlineService::Configure(std::move(settings));
  return true;
}

}  // namespace app
