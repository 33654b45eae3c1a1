// stripeveld-server: the room service on one UDP port, until SIGINT or SIGTERM.
#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "net/impairment.h"
#include "net/room_directory.h"
#include "net/room_server.h"
#include "net/room_server_config.h"

namespace {

// The handler writes this and the wait loop at the end of main reads it. The type is volatile
// sig_atomic_t because a signal handler may portably store to it, while an ordinary int or bool
// gives no such promise.
volatile std::sig_atomic_t stopRequested = 0;

// The handler does nothing but set the flag. Printing, locking or stopping the server here could
// interrupt the same work halfway through, so the shutdown itself is done by main once it sees the
// flag.
void OnSignal(int) { stopRequested = 1; }

}  // namespace

// Returns 0 after a stop by signal, 1 when the server can't start, and 2 when a template, attack,
// impairment or directory value is refused. Errors found by the option parser end with CLI11's own
// exit codes.
int main(int argc, char** argv) {
  net::RoomServerConfig config;
  // These defaults must be set before the options are added: capture_default_str copies the value
  // a field holds at that moment into the help text. Set after parsing, they would overwrite what
  // the user asked for.
  config.port = net::kDefaultRoomPort;
  config.maxPeers = 4095;
  config.hostsPerThread = 4;
  std::vector<std::string> templates;
  std::vector<std::string> attacks;
  std::string impair;
  std::string directoryUrl;

  CLI::App app{"Stripeveld room server"};
  // No default file name is given, so a file is read only when --config names one. An option given
  // on the command line wins over the same key in the file.
  app.set_config("--config", "", "read options from an INI or TOML file (keys are option names)");
  app.add_option("--port", config.port, "UDP port")->capture_default_str();
  app.add_option("--bind", config.bindAddress, "address to listen on")->capture_default_str();
  app.add_option("--max-peers", config.maxPeers, "connections at once per host (at most 4095)")
      ->capture_default_str();
  app.add_option("--threads", config.threads, "worker threads; each room lives on one")
      ->capture_default_str()
      ->check(CLI::Range(1, 256));
  // Multiplies with --threads and --max-peers: 2 threads with 4 hosts each make 8 hosts, and at
  // 4095 connections per host that allows 32760 in all.
  app.add_option("--hosts", config.hostsPerThread,
                 "ENet hosts per worker sharing the port; each serves a share of the clients")
      ->capture_default_str()
      ->check(CLI::Range(1, 64));
  app.add_option("--tick-ms", config.tickMs,
                 "milliseconds between a worker's sends; a client gets one datagram per tick")
      ->capture_default_str()
      ->check(CLI::Range(0.1, 100.0));
  // Each of the two times is checked against its own range only, so --tick-ms 10 with
  // --wake-gap-ms 20 is accepted and selects the mode where everything waits for the tick.
  app.add_option("--wake-gap-ms", config.wakeGapMs,
                 "shortest time between two takes of input between ticks; replies then leave at "
                 "once (at or above --tick-ms everything waits for the tick)")
      ->capture_default_str()
      ->check(CLI::Range(0.0, 100.0));
  app.add_option("--max-players", config.maxPlayersCap, "most players in a room")
      ->capture_default_str();
  app.add_option("--peer-timeout-ms", config.peerTimeoutMs, "drop a silent peer after")
      ->capture_default_str();
  app.add_option("--status-interval", config.statusIntervalSeconds, "seconds between status lines")
      ->capture_default_str();
  app.add_option("--max-packet-bytes", config.maxPacketBytes)->capture_default_str();
  app.add_option("--max-instantiation-data-bytes", config.maxInstantiationDataBytes)
      ->capture_default_str();
  app.add_option("--max-string-bytes", config.maxStringBytes)->capture_default_str();
  app.add_option("--max-message-args", config.maxMessageArgs)->capture_default_str();
  app.add_option("--max-message-bytes", config.maxMessageBytes)->capture_default_str();
  app.add_option("--messages-per-second", config.messagesPerSecond)->capture_default_str();
  app.add_option("--message-burst", config.messageBurst)->capture_default_str();
  app.add_option("--bytes-per-second", config.bytesPerSecond)->capture_default_str();
  app.add_option("--byte-burst", config.byteBurst)->capture_default_str();
  app.add_option("--frames-per-second", config.framesPerSecond)->capture_default_str();
  app.add_option("--frame-burst", config.frameBurst)->capture_default_str();
  app.add_option("--max-batch-frames", config.maxBatchFrames)->capture_default_str();
  // The option is in milliseconds but the config holds seconds, so a local stands in for the field
  // and supplies the default shown in the help. Parsing fills the local, and the callback below
  // writes the config: "20" becomes 0.02. Without the option the callback doesn't run and the
  // config keeps its own value.
  double streamFlushMs = config.streamFlushSeconds * 1000.0;
  app.add_option("--stream-flush-ms", streamFlushMs,
                 "milliseconds a room's stream frames wait to share one batch (0: every tick)")
      ->capture_default_str()
      ->check(CLI::Range(0.0, 200.0))
      ->each([&](const std::string& ms) { config.streamFlushSeconds = std::stod(ms) / 1000.0; });
  app.add_option("--ownership-interval", config.ownershipTransferIntervalSeconds,
                 "seconds between two transfers of one view")
      ->capture_default_str();
  app.add_option("--template", templates,
                 "allowed template NAME:player|actor|room (repeat; replaces the default Player)");
  app.add_option("--damage-message", config.damage.messageName)->capture_default_str();
  app.add_option("--damage-arg", config.damage.damageArg)->capture_default_str();
  app.add_option("--attacker-arg", config.damage.attackerArg)->capture_default_str();
  app.add_option("--attack-data-index", config.damage.attackDataIndex,
                 "the attack value's place in a player's instantiation data")
      ->capture_default_str();
  app.add_option("--position-state-index", config.damage.positionStateIndex)->capture_default_str();
  app.add_option("--damage-slack", config.damage.slack, "world units")->capture_default_str();
  app.add_option("--attack-window", config.damage.attackWindowSeconds)->capture_default_str();
  app.add_option("--attack", attacks,
                 "attack message MESSAGE:RADIUS:DAMAGE_FACTOR (repeat; replaces the default)");
  app.add_option("--net-impair", impair, "LATENCY_MS[:JITTER_MS[:LOSS_PERCENT]] on every packet");
  app.add_option("--directory", directoryUrl,
                 "redis://HOST:PORT: share one room directory with the other servers there");
  app.add_option("--public-host", config.publicHost,
                 "the address other servers send clients to (default: --bind, or 127.0.0.1)");
  app.add_option("--heartbeat", config.heartbeatSeconds,
                 "seconds between two entries written to the directory")
      ->capture_default_str()
      ->check(CLI::Range(0.05, 60.0));
  app.add_option("--directory-ttl", config.directoryTtlSeconds,
                 "seconds an entry lives in the directory without a heartbeat")
      ->capture_default_str()
      ->check(CLI::Range(0.1, 600.0));
  // On a parse error or --help this macro prints the text and returns from main, so neither the
  // directory nor the server has been touched yet.
  CLI11_PARSE(app, argc, argv);

  std::string error;
  // The built-in list is cleared only when at least one --template was given. Two given templates
  // leave exactly two rules; to keep a default, it has to be repeated among them.
  if (!templates.empty()) {
    config.templates.clear();
    for (const auto& text : templates) {
      net::TemplateRule rule;
      if (!net::ParseTemplateRule(text, rule, &error)) {
        std::fprintf(stderr, "stripeveld-server: %s\n", error.c_str());
        return 2;
      }
      config.templates.push_back(rule);
    }
  }
  // Replaces the attack list alone; the message name, argument names and other damage settings
  // keep their values from the options above.
  if (!attacks.empty()) {
    config.damage.attacks.clear();
    for (const auto& text : attacks) {
      net::AttackRule rule;
      if (!net::ParseAttackRule(text, rule, &error)) {
        std::fprintf(stderr, "stripeveld-server: %s\n", error.c_str());
        return 2;
      }
      config.damage.attacks.push_back(rule);
    }
  }
  if (!impair.empty()) {
    auto settings = net::ImpairmentSettings::Parse(impair, &error);
    if (!settings) {
      std::fprintf(stderr, "stripeveld-server: --net-impair: %s\n", error.c_str());
      return 2;
    }
    config.impairment = *settings;
  }

  // Opened before the server is built, because the server receives it through the config. A
  // directory that was asked for but can't be opened ends the program rather than letting it run
  // without one.
  if (!directoryUrl.empty()) {
    config.directory = net::OpenRoomDirectory(directoryUrl, &error);
    if (!config.directory) {
      std::fprintf(stderr, "stripeveld-server: --directory: %s\n", error.c_str());
      return 2;
    }
  }

  // Every change to config has to come before this line.
  net::RoomServer server(config);
  if (!server.Start(&error)) {
    std::fprintf(stderr, "stripeveld-server: %s\n", error.c_str());
    return 1;
  }
  // The handlers go in only after a successful start; until then main leaves both signals with the
  // effect they already had.
  std::signal(SIGINT, OnSignal);
  // The loop below polls because a handler can't portably notify a condition variable. A stop is
  // normally noticed within about 100 ms, and this thread does no other work meanwhile.
  std::signal(SIGTERM, OnSignal);
  while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Stop comes before Stats so that the closing line can include what was counted up to the
  // shutdown.
  server.Stop();
  const net::RoomServerStats stats = server.Stats();
  // The casts make the counters match %llu whatever their own integer type is.
  std::fprintf(stderr, "RoomServer > stopped: %s; datagrams in %llu, out %llu\n",
               stats.StatusLine().c_str(), static_cast<unsigned long long>(stats.datagramsIn),
               static_cast<unsigned long long>(stats.datagramsOut));
  return 0;
}
