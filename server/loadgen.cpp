// stripeveld-loadgen: fills a room server with four-player rooms of streaming cats and measures
// how long a pose takes from one player to the others. Each simulated player is its own ENet
// connection and speaks the real room protocol: join random (the first of each room creates
// it), instantiate a "Player" view, stream poses at --hz, now and then start an attack and send
// "DoDamage" to a room-mate. Every pose carries the sender's send time (this process's clock),
// so the receiver knows the one-way relay latency without clock sync. With --bare-relay the
// same load runs against a bare ENet relay inside this process, for comparison.
#include <pthread.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/codec.h"
#include "net/transport.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace net;

const Clock::time_point kEpoch = Clock::now();

int64_t MicrosNow() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - kEpoch).count();
}

// Pose frame values: the pose, two animator speeds, health, sequence, send time (µs since this
// process started, so runs stay under 35 minutes).
constexpr size_t kSeqIndex = 4;
constexpr size_t kTimeIndex = 5;

struct Options {
  int rooms = 10;
  int players = 4;
  double hz = 10.0;
  double seconds = 10.0;
  std::string server = "127.0.0.1:47610";
  int serverPid = 0;
  int threads = 4;
  double damageEverySeconds = 5.0;
  double joinSeconds = 60.0;
  bool bareRelay = false;
  int bareHosts = 1;
  int bareCpu = -1;
  int clientsPerHost = 16;
};

/// Frames sent in [from, until) µs are the measured ones.
struct Shared {
  std::atomic<int64_t> from{INT64_MAX};
  std::atomic<int64_t> until{INT64_MAX};
  std::atomic<bool> stop{false};
};

class ClientHost;

/// One simulated player: one connection of a ClientHost.
class Player {
 public:
  Player(int index, const Options& options, bool bare)
      : index_(index), options_(options), bare_(bare), rng_(static_cast<uint32_t>(index)) {
    // The frame's values are set in place from now on, so a pose allocates nothing.
    frame_.values.resize(kTimeIndex + 1);
  }

  /// Starts the connection on `host`; false when it cannot be started.
  bool Connect(ClientHost& host, const std::string& address, uint16_t port);
  /// Sends what is due (a pose, an attack, a join to retry); the host flushes after.
  void Tick(int64_t now);
  void OnConnected(PeerId peer);
  void OnDisconnected(PeerId peer);
  void OnReceived(PeerId peer, Channel channel, const Packet& packet, int64_t now);

  bool InRoom() const { return streaming_; }
  /// When Tick is next due without traffic.
  int64_t NextDue() const {
    int64_t due = INT64_MAX;
    if (streaming_) due = std::min(due, nextPose_);
    if (!bare_ && streaming_) due = std::min(due, nextAttack_);
    if (retryJoinAt_ != 0) due = std::min(due, retryJoinAt_);
    return due;
  }
  uint32_t RoomId() const { return roomId_; }
  bool Disconnected() const { return disconnected_; }
  uint64_t sent = 0;       // frames sent while measuring
  uint64_t received = 0;   // frames received while measuring, sent while measuring
  uint64_t messages = 0;   // DoDamage seen (any time)
  uint64_t redirects = 0;  // times the server sent this player elsewhere

 private:
  Vec3 Center() const {
    // Room-mates stand within a bite of each other, rooms 20 units apart inside the world.
    const int group = bare_ ? index_ / options_.players : static_cast<int>(roomId_);
    return Vec3{static_cast<float>(group % 100) * 20.f - 990.f, 0.f,
                static_cast<float>(group / 100 % 100) * 20.f - 990.f};
  }

  bool Measured(int64_t sentAt) const;
  void StartStreaming();
  void SendPose(int64_t now);
  void Attack();
  void Send(const Packet& packet);

  int index_;
  const Options& options_;
  bool bare_;
  std::mt19937 rng_;
  ClientHost* host_ = nullptr;
  PeerId server_ = 0;
  bool streaming_ = false;
  bool disconnected_ = false;
  int joinFailures_ = 0;
  int64_t retryJoinAt_ = 0;
  int32_t actor_ = 0;
  uint32_t roomId_ = 0;
  std::string redirectRoom_;  // the room to ask for once the redirected connection is up
  bool redirectCreate_ = false;
  ViewId view_;
  std::map<uint32_t, ViewId> mates_;  // live views of the room by index
  int64_t nextPose_ = 0;
  int64_t nextAttack_ = 0;
  uint32_t seq_ = 0;
  StateFrame frame_;
};

/// One ENet client host (one socket) carrying several players' connections, serviced as one:
/// a datagram wakes the host once however many of its players it is for.
class ClientHost final : public TransportSink {
 public:
  ClientHost(size_t players, const Shared& shared, std::vector<uint32_t>& latencies)
      : capacity_(players), shared_(shared), latencies_(latencies) {}

  bool Open() {
    TransportSettings settings;
    settings.timeoutMs = 15000;
    settings.socketBufferBytes = 1024 * 1024;
    std::string error;
    // Room for the redirects' second connections too.
    transport_ = Transport::Client(capacity_ * 2, settings, &error);
    if (!transport_) std::fprintf(stderr, "stripeveld-loadgen: %s\n", error.c_str());
    return transport_ != nullptr;
  }

  PeerId Connect(Player& player, const std::string& address, uint16_t port) {
    std::string error;
    const PeerId peer = transport_->AddConnection(address, port, &error);
    if (peer == 0) {
      std::fprintf(stderr, "stripeveld-loadgen: %s\n", error.c_str());
      return 0;
    }
    if (byPeer_.size() <= peer) byPeer_.resize(peer + 1, nullptr);
    byPeer_[peer] = &player;
    if (std::find(players_.begin(), players_.end(), &player) == players_.end()) {
      players_.push_back(&player);
    }
    nextDue_ = 0;
    return peer;
  }
  void Drop(PeerId peer) {
    transport_->Disconnect(peer, 0);
    if (peer < byPeer_.size()) byPeer_[peer] = nullptr;
  }

  void Step() {
    transport_->Pump(*this);
    const int64_t now = MicrosNow();
    // ENet's own timers (resends, pings) want a service now and then even without traffic.
    int64_t due = now + 20000;
    for (Player* p : players_) {
      if (p->NextDue() <= now) p->Tick(now);
      due = std::min(due, p->NextDue());
    }
    transport_->Flush();
    nextDue_ = due;
  }
  int64_t NextDue() const { return nextDue_; }
  int Socket() const { return transport_->NativeSocket(); }
  Transport& transport() { return *transport_; }
  const Shared& shared() const { return shared_; }
  std::vector<uint32_t>& latencies() { return latencies_; }

  void OnConnected(PeerId peer) override {
    if (Player* p = At(peer)) p->OnConnected(peer);
  }
  void OnDisconnected(PeerId peer, uint32_t) override {
    if (Player* p = At(peer)) p->OnDisconnected(peer);
  }
  void OnReceived(PeerId peer, Channel channel, const uint8_t* data, size_t size) override {
    Player* p = At(peer);
    if (!p) return;
    DecodeLimits limits;
    limits.maxBytes = 1 << 20;
    limits.maxArray = 4096;
    const DecodeResult& r = decoder_.Decode(data, size, limits);
    if (r.ok()) p->OnReceived(peer, channel, r.packet, MicrosNow());
  }

 private:
  Player* At(PeerId peer) const { return peer < byPeer_.size() ? byPeer_[peer] : nullptr; }

  size_t capacity_;
  const Shared& shared_;
  std::vector<uint32_t>& latencies_;
  std::unique_ptr<Transport> transport_;
  std::vector<Player*> byPeer_;  // by peer id; null once a connection is given up
  std::vector<Player*> players_;
  PacketDecoder decoder_;  // reused, so a received frame allocates nothing
  int64_t nextDue_ = 0;
};

bool Player::Connect(ClientHost& host, const std::string& address, uint16_t port) {
  host_ = &host;
  server_ = host.Connect(*this, address, port);
  return server_ != 0;
}

bool Player::Measured(int64_t sentAt) const {
  const Shared& shared = host_->shared();
  return sentAt >= shared.from.load(std::memory_order_relaxed) &&
         sentAt < shared.until.load(std::memory_order_relaxed);
}

void Player::Tick(int64_t now) {
  if (streaming_ && now >= nextPose_) {
    nextPose_ += static_cast<int64_t>(1e6 / options_.hz);
    if (nextPose_ < now) nextPose_ = now;
    SendPose(now);
  }
  if (!bare_ && streaming_ && now >= nextAttack_) {
    nextAttack_ = now + static_cast<int64_t>(options_.damageEverySeconds * 1e6);
    Attack();
  }
  if (!bare_ && retryJoinAt_ != 0 && now >= retryJoinAt_) {
    retryJoinAt_ = 0;
    Send(JoinRandomRequest{});
  }
}

void Player::OnConnected(PeerId peer) {
  if (peer != server_) return;
  if (bare_) {
    StartStreaming();
    return;
  }
  Send(Hello{kProtocolVersion, "loadgen"});
  // After a redirect the request goes with the hello, as the game's client sends it.
  if (!redirectRoom_.empty()) {
    Send(JoinRoomRequest{redirectRoom_});
  } else if (redirectCreate_) {
    Send(CreateRoomRequest{static_cast<uint8_t>(options_.players), true});
  }
}

void Player::OnDisconnected(PeerId peer) {
  if (peer != server_) return;  // the connection left behind by a redirect
  disconnected_ = true;
  streaming_ = false;
}

void Player::OnReceived(PeerId peer, Channel channel, const Packet& packet, int64_t now) {
  if (peer != server_) return;
  auto onFrame = [&](ViewId viewId, const ValueList& values, int32_t sender) {
    if (channel != Channel::kState || values.size() <= kTimeIndex) return;
    const int64_t sentAt = values[kTimeIndex].AsInt();
    // A frame counts when it was sent while measuring, so loss compares like with like.
    if (Measured(sentAt)) {
      ++received;
      host_->latencies().push_back(static_cast<uint32_t>(std::max<int64_t>(now - sentAt, 0)));
    }
    if (sender != 0 && !mates_.count(viewId.index)) mates_[viewId.index] = viewId;
  };
  if (auto* frame = std::get_if<StateFrame>(&packet)) {
    return onFrame(frame->viewId, frame->values, frame->sender);
  }
  // The room server passes frames on in batches.
  if (auto* batch = std::get_if<StateBatch>(&packet)) {
    for (const BatchedFrame& f : batch->frames) onFrame(f.viewId, f.values, f.sender);
    return;
  }
  if (std::holds_alternative<Welcome>(packet)) {
    if (!redirectRoom_.empty() || redirectCreate_) return;  // its request went with the hello
    if (index_ % options_.players == 0) {
      Send(CreateRoomRequest{static_cast<uint8_t>(options_.players)});
    } else {
      Send(JoinRandomRequest{});
    }
  } else if (auto* redirect = std::get_if<Redirect>(&packet)) {
    // The room (or the place for a new one) is on another worker or server: move there.
    ++redirects;
    redirectRoom_ = redirect->roomName;
    redirectCreate_ = redirect->roomName.empty();
    const PeerId old = server_;
    server_ = host_->Connect(*this, redirect->host, redirect->port);
    host_->Drop(old);
    if (server_ == 0) disconnected_ = true;
  } else if (std::holds_alternative<JoinRandomFailed>(packet)) {
    redirectRoom_.clear();
    // The room's creator is not in yet; a player never creates, so rooms fill to the brim.
    ++joinFailures_;
    if (joinFailures_ > 50) {
      Send(CreateRoomRequest{static_cast<uint8_t>(options_.players)});
    } else {
      retryJoinAt_ = now + 100000;
    }
  } else if (auto* joined = std::get_if<RoomJoined>(&packet)) {
    redirectRoom_.clear();
    redirectCreate_ = false;
    actor_ = joined->localActor;
    roomId_ = joined->roomId;
    for (const auto& v : joined->views) mates_[v.id.index] = v.id;
    ViewRecord cat;
    cat.id = ViewId{static_cast<uint32_t>(actor_) * ViewId::kViewsPerActor, 1};
    cat.templateName = "Player";
    cat.position = Center();
    // Name, model, coat, level, attack: the server caps a bite by the attack at index 4.
    cat.data = {Value("loadgen"), Value(0), Value(0), Value(1), Value(10.f)};
    view_ = cat.id;
    Send(InstantiateRequest{cat});
    StartStreaming();
  } else if (auto* created = std::get_if<ViewCreated>(&packet)) {
    mates_[created->view.id.index] = created->view.id;
  } else if (auto* gone = std::get_if<ViewDestroyed>(&packet)) {
    mates_.erase(gone->viewId.index);
  } else if (auto* message = std::get_if<NamedMessage>(&packet)) {
    if (message->name == "DoDamage") ++messages;
  }
}

void Player::StartStreaming() {
  streaming_ = true;
  std::uniform_int_distribution<int64_t> phase(0, static_cast<int64_t>(1e6 / options_.hz));
  nextPose_ = MicrosNow() + phase(rng_);
  std::uniform_int_distribution<int64_t> attack(
      0, static_cast<int64_t>(options_.damageEverySeconds * 1e6));
  nextAttack_ = MicrosNow() + attack(rng_);
}

void Player::SendPose(int64_t now) {
  const float t = static_cast<float>(now) * 1e-6f + static_cast<float>(index_);
  const Vec3 c = Center();
  frame_.viewId = bare_ ? ViewId{static_cast<uint32_t>(index_), 1} : view_;
  frame_.sender = bare_ ? index_ + 1 : 0;
  // The game's own frame: a pose, two speeds in hundredths and the health; then the sequence
  // and the send time.
  frame_.values[0] = Value(Pose{Vec3{c.x + std::cos(t), c.y, c.z + std::sin(t)},
                                Quat{0.f, std::sin(t / 2), 0.f, std::cos(t / 2)}});
  frame_.values[1] = Value(75);
  frame_.values[2] = Value(-20);
  frame_.values[3] = Value(87);
  frame_.values[kSeqIndex] = Value(static_cast<int32_t>(seq_++));
  frame_.values[kTimeIndex] = Value(static_cast<int32_t>(now));
  thread_local Bytes bytes;
  EncodePacket(frame_, bytes);
  host_->transport().Send(server_, Channel::kState, bytes);
  if (Measured(now)) ++sent;
}

void Player::Attack() {
  int32_t victim = -1;
  for (const auto& [index, id] : mates_) {
    if (id.index != view_.index) {
      victim = static_cast<int32_t>(index);
      if (std::uniform_int_distribution<int>(0, 1)(rng_) == 0) break;
    }
  }
  if (victim < 0) return;
  Send(NamedMessage{view_, "StartAttack", MessageTarget::kAll, {}, 0});
  Send(NamedMessage{mates_[static_cast<uint32_t>(victim)],
                    "DoDamage",
                    MessageTarget::kAllViaServer,
                    {Value(1), Value(static_cast<int32_t>(view_.index))},
                    0});
}

void Player::Send(const Packet& packet) {
  thread_local Bytes bytes;
  EncodePacket(packet, bytes);
  host_->transport().Send(server_, Channel::kReliable, bytes);
}

/// A relay with no rules: every packet goes at once to the other members of its sender's
/// group (by connection order), as a minimal ENet relay would do it.
class BareRelay {
 public:
  BareRelay(int players, int hosts, int cpu) : players_(players), hostCount_(hosts), cpu_(cpu) {}

  bool Start(std::string* error) {
    TransportSettings settings;
    settings.maxPeers = 4095;
    settings.reusePort = hostCount_ > 1;
    settings.socketBufferBytes = 4 * 1024 * 1024;
    settings.peerIdStride = static_cast<PeerId>(hostCount_);
    uint16_t port = 0;
    for (int h = 0; h < hostCount_; ++h) {
      settings.peerIdBase = static_cast<PeerId>(h + 1);
      auto host = Transport::Listen("127.0.0.1", port, settings, error);
      if (!host) return false;
      port = host->Port();
      hosts_.push_back(std::move(host));
    }
    port_ = port;
    thread_ = std::thread([this] { Run(); });
    return true;
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  uint16_t Port() const { return port_; }
  double CpuSeconds() const {
    if (!started_) return 0.0;
    timespec ts{};
    clock_gettime(cpuClock_, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
  }

 private:
  struct Sink final : TransportSink {
    BareRelay* relay = nullptr;
    void OnConnected(PeerId peer) override {
      const size_t order = relay->members_.size();
      relay->groupOf_.resize(std::max<size_t>(relay->groupOf_.size(), peer + 1));
      relay->groupOf_[peer] = order / static_cast<size_t>(relay->players_);
      relay->members_.push_back(peer);
    }
    void OnDisconnected(PeerId, uint32_t) override {}
    void OnReceived(PeerId peer, Channel channel, const uint8_t* data, size_t size) override {
      const size_t group = relay->groupOf_[peer];
      const size_t first = group * static_cast<size_t>(relay->players_);
      for (size_t i = first;
           i < std::min(first + static_cast<size_t>(relay->players_), relay->members_.size());
           ++i) {
        const PeerId other = relay->members_[i];
        if (other == peer) continue;
        relay->hosts_[(other - 1) % relay->hosts_.size()]->SendToMany(&other, 1, channel, data,
                                                                      size);
      }
    }
  };

  void Run() {
    if (cpu_ >= 0) {
      cpu_set_t set;
      CPU_ZERO(&set);
      CPU_SET(cpu_, &set);
      pthread_setaffinity_np(pthread_self(), sizeof(set), &set);
    }
    pthread_getcpuclockid(pthread_self(), &cpuClock_);
    started_ = true;
    Sink sink;
    sink.relay = this;
    std::vector<TransportEvent> unused;
    while (!stop_) {
      // Waits on the first host like a single-host relay would, then serves the rest in turn.
      for (auto& host : hosts_) host->Pump(sink);
      for (auto& host : hosts_) host->Flush();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    hosts_.clear();
  }

  int players_;
  int hostCount_;
  int cpu_;
  std::vector<std::unique_ptr<Transport>> hosts_;
  std::vector<size_t> groupOf_;
  std::vector<PeerId> members_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> started_{false};
  clockid_t cpuClock_{};
  uint16_t port_ = 0;
};

double ProcessCpuSeconds(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return -1.0;
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return -1.0;
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double Percentile(std::vector<uint32_t>& v, double p) {
  if (v.empty()) return 0.0;
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k] / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App app{"Stripeveld room server load generator"};
  app.add_option("--rooms", o.rooms, "rooms to fill")
      ->capture_default_str()
      ->check(CLI::Range(1, 100000));
  app.add_option("--players", o.players, "players per room")
      ->capture_default_str()
      ->check(CLI::Range(2, 16));
  app.add_option("--hz", o.hz, "poses per second per player")
      ->capture_default_str()
      ->check(CLI::Range(0.5, 120.0));
  app.add_option("--seconds", o.seconds, "measuring time once the rooms are full")
      ->capture_default_str();
  app.add_option("--server", o.server, "HOST:PORT of the room server")->capture_default_str();
  app.add_option("--server-pid", o.serverPid, "the server's process, for its CPU time");
  app.add_option("--threads", o.threads, "threads of this program driving the players")
      ->capture_default_str()
      ->check(CLI::Range(1, 64));
  app.add_option("--damage-every", o.damageEverySeconds, "seconds between a player's bites")
      ->capture_default_str();
  app.add_option("--join-seconds", o.joinSeconds, "most time to wait for the rooms to fill")
      ->capture_default_str();
  app.add_flag("--bare-relay", o.bareRelay,
               "measure a bare ENet relay in this process instead of --server");
  app.add_option("--bare-hosts", o.bareHosts, "hosts of the bare relay sharing its port")
      ->capture_default_str()
      ->check(CLI::Range(1, 64));
  app.add_option("--bare-cpu", o.bareCpu, "pin the bare relay's thread to this core");
  app.add_option("--clients-per-host", o.clientsPerHost,
                 "players sharing one ENet host (one socket) of this program")
      ->capture_default_str()
      ->check(CLI::Range(1, 2000));
  CLI11_PARSE(app, argc, argv);

  std::string host = "127.0.0.1";
  uint16_t port = 0;
  BareRelay relay(o.players, o.bareHosts, o.bareCpu);
  if (o.bareRelay) {
    std::string error;
    if (!relay.Start(&error)) {
      std::fprintf(stderr, "stripeveld-loadgen: bare relay: %s\n", error.c_str());
      return 1;
    }
    port = relay.Port();
  } else {
    const size_t colon = o.server.rfind(':');
    if (colon == std::string::npos) {
      std::fprintf(stderr, "stripeveld-loadgen: --server wants HOST:PORT, got %s\n",
                   o.server.c_str());
      return 2;
    }
    host = o.server.substr(0, colon);
    try {
      port = static_cast<uint16_t>(std::stoi(o.server.substr(colon + 1)));
    } catch (const std::exception&) {
      std::fprintf(stderr, "stripeveld-loadgen: bad port in %s\n", o.server.c_str());
      return 2;
    }
  }

  const int total = o.rooms * o.players;
  std::vector<std::unique_ptr<Player>> players;
  players.reserve(static_cast<size_t>(total));
  for (int i = 0; i < total; ++i) {
    players.push_back(std::make_unique<Player>(i, o, o.bareRelay));
  }

  Shared shared;
  std::vector<std::vector<uint32_t>> latencies(static_cast<size_t>(o.threads));
  std::vector<std::thread> threads;
  std::atomic<bool> failed{false};
  for (int t = 0; t < o.threads; ++t) {
    threads.emplace_back([&, t] {
      // Whole rooms per thread, so a room's creator comes up before its players; a room's
      // players share a host when it has room for them.
      std::vector<Player*> mine;
      for (int i = 0; i < total; ++i) {
        if ((i / o.players) % o.threads == t) mine.push_back(players[static_cast<size_t>(i)].get());
      }
      auto& samples = latencies[static_cast<size_t>(t)];
      samples.reserve(static_cast<size_t>(o.hz * o.seconds * (o.players - 1) *
                                          static_cast<double>(mine.size()) * 1.1));
      std::vector<std::unique_ptr<ClientHost>> hosts;
      const size_t perHost = static_cast<size_t>(o.clientsPerHost);
      // Wakes for a host with data or a player with something due, never to look at idle ones.
      const int ep = epoll_create1(0);
      std::vector<epoll_event> ready(256);
      size_t next = 0;
      while (!shared.stop) {
        // Connect a few at a time, so the handshakes do not all land in one tick.
        for (int k = 0; k < 8 && next < mine.size(); ++k, ++next) {
          if (next % perHost == 0) {
            hosts.push_back(std::make_unique<ClientHost>(perHost, shared, samples));
            if (!hosts.back()->Open()) {
              failed = true;
              hosts.pop_back();
              next = mine.size();
              break;
            }
            epoll_event e{};
            e.events = EPOLLIN;
            e.data.ptr = hosts.back().get();
            epoll_ctl(ep, EPOLL_CTL_ADD, hosts.back()->Socket(), &e);
          }
          if (!mine[next]->Connect(*hosts.back(), host, port)) failed = true;
        }
        for (auto& h : hosts) {
          if (h->NextDue() == 0) h->Step();
        }
        int64_t due = INT64_MAX;
        for (auto& h : hosts) due = std::min(due, h->NextDue());
        // Rounded up: a pose a fraction of a millisecond late costs nothing (it carries its
        // own send time), a wait of 0 would spin.
        const int64_t wait = std::clamp<int64_t>((due - MicrosNow() + 999) / 1000, 0, 5);
        const int n = epoll_wait(ep, ready.data(), static_cast<int>(ready.size()),
                                 next < mine.size() ? 0 : static_cast<int>(wait));
        for (int i = 0; i < n; ++i) static_cast<ClientHost*>(ready[i].data.ptr)->Step();
        const int64_t now = MicrosNow();
        for (auto& h : hosts) {
          if (h->NextDue() <= now) h->Step();
        }
      }
      close(ep);
    });
  }

  auto countInRoom = [&] {
    int n = 0;
    for (auto& p : players) n += p->InRoom() ? 1 : 0;
    return n;
  };
  const auto joinDeadline = Clock::now() + std::chrono::duration<double>(o.joinSeconds);
  while (countInRoom() < total && Clock::now() < joinDeadline && !failed) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const int inRoom = countInRoom();
  // Let the streams settle for a second, then measure.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double cpuBefore = o.bareRelay ? relay.CpuSeconds() : ProcessCpuSeconds(o.serverPid);
  const double selfBefore = ProcessCpuSeconds(static_cast<int>(getpid())) - relay.CpuSeconds();
  shared.from = MicrosNow();
  std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
  shared.until = MicrosNow();
  const double cpuAfter = o.bareRelay ? relay.CpuSeconds() : ProcessCpuSeconds(o.serverPid);
  const double selfAfter = ProcessCpuSeconds(static_cast<int>(getpid())) - relay.CpuSeconds();
  // Frames still in flight may arrive for half a second more.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  shared.stop = true;
  for (auto& t : threads) t.join();
  if (o.bareRelay) relay.Stop();

  // Rooms whose every player got in.
  std::map<uint32_t, int> members;
  uint64_t sent = 0, received = 0, damage = 0, redirects = 0;
  int dropped = 0;
  for (size_t i = 0; i < players.size(); ++i) {
    const Player& p = *players[i];
    if (o.bareRelay) {
      if (p.InRoom()) ++members[static_cast<uint32_t>(i / static_cast<size_t>(o.players)) + 1];
    } else if (p.InRoom()) {
      ++members[p.RoomId()];
    }
    if (p.Disconnected()) ++dropped;
    sent += p.sent;
    received += p.received;
    damage += p.messages;
    redirects += p.redirects;
  }
  int held = 0;
  uint64_t expected = 0;
  for (const auto& [room, n] : members) {
    if (n == o.players) ++held;
  }
  expected = sent * static_cast<uint64_t>(o.players - 1);
  std::vector<uint32_t> all;
  for (auto& v : latencies) all.insert(all.end(), v.begin(), v.end());
  const double p50 = Percentile(all, 0.50);
  const double p99 = Percentile(all, 0.99);
  const double max = all.empty() ? 0.0 : *std::max_element(all.begin(), all.end()) / 1000.0;
  const double loss =
      expected == 0 ? 0.0
                    : 100.0 * (1.0 - static_cast<double>(received) / static_cast<double>(expected));
  const double cpu =
      cpuBefore < 0 || cpuAfter < 0 ? -1.0 : 100.0 * (cpuAfter - cpuBefore) / o.seconds;
  std::printf(
      "%s rooms %d/%d players %d/%d hz %.0f: p50 %.1f ms, p99 %.1f ms, max %.1f ms, "
      "loss %.2f%%, frames %llu, damage seen %llu, redirects %llu, dropped %d, server cpu %s, "
      "load generator cpu %ld%%\n",
      o.bareRelay ? "bare-relay" : "room-server", held, o.rooms, inRoom, total, o.hz, p50, p99, max,
      loss, static_cast<unsigned long long>(received), static_cast<unsigned long long>(damage),
      static_cast<unsigned long long>(redirects), dropped,
      cpu < 0 ? "n/a (give --server-pid)" : (std::to_string(std::lround(cpu)) + "%").c_str(),
      std::lround(100.0 * (selfAfter - selfBefore) / o.seconds));
  return held == o.rooms ? 0 : 1;
}
