#include "net/room_server.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "net/net_log.h"

namespace net {

namespace {

using Clock = std::chrono::steady_clock;

// The worker's hosts behind the rules: a peer id names its host by (id - 1) % hosts.
class HostsOutput final : public ServerOutput {
 public:
  explicit HostsOutput(std::vector<std::unique_ptr<Transport>>& hosts) : hosts_(hosts) {}
  // A packet for one peer is a reply (a welcome, a join, a refusal); broadcasts are the room's
  // traffic. A reply is worth sending before the next tick.
  void Send(PeerId peer, Channel channel, const Bytes& data) override {
    HostOf(peer).Send(peer, channel, data);
    replied = true;
  }
  void Disconnect(PeerId peer, DisconnectReason reason) override {
    HostOf(peer).Disconnect(peer, static_cast<uint32_t>(reason));
  }
  void SendToMany(const PeerId* peers, size_t count, Channel channel, const Bytes& data) override {
    if (hosts_.size() == 1) {
      hosts_[0]->SendToMany(peers, count, channel, data.data(), data.size());
      return;
    }
    // Each host skips the ids that are not its own.
    for (size_t i = 0; i < count; ++i) {
      bool first = true;
      for (size_t j = 0; j < i; ++j) first &= HostIndex(peers[j]) != HostIndex(peers[i]);
      if (first)
        hosts_[HostIndex(peers[i])]->SendToMany(peers, count, channel, data.data(), data.size());
    }
  }

 private:
  size_t HostIndex(PeerId peer) const { return (peer - 1) % hosts_.size(); }
  Transport& HostOf(PeerId peer) { return *hosts_[HostIndex(peer)]; }
  std::vector<std::unique_ptr<Transport>>& hosts_;

 public:
  bool replied = false;  // since the caller last cleared it
};

class CoreSink final : public TransportSink {
 public:
  CoreSink(RoomServerCore& core, const double& now) : core_(core), now_(now) {}
  void OnConnected(PeerId peer) override { core_.OnConnected(peer, now_); }
  void OnDisconnected(PeerId peer, uint32_t) override { core_.OnDisconnected(peer, now_); }
  void OnReceived(PeerId peer, Channel channel, const uint8_t* data, size_t size) override {
    core_.OnReceived(peer, channel, data, size, now_);
  }

 private:
  RoomServerCore& core_;
  const double& now_;
};

}  // namespace

struct RoomServer::Worker {
  size_t index = 0;
  // With several workers the last host listens on a port of this worker's own, so a client the
  // kernel placed on another worker can be sent to one of this worker's rooms.
  std::vector<std::unique_ptr<Transport>> hosts;
  uint16_t ownPort = 0;
  std::thread thread;
  mutable std::mutex statsMutex;
  RoomServerStats stats;  // under statsMutex
  // With a directory or other workers, under statsMutex: the worker's open rooms (where to
  // reach each filled in) and players as of its last copy.
  std::vector<DirectoryRoom> openRooms;
  size_t players = 0;
};

// The heartbeat to the directory on a thread of its own, so a slow or absent Redis never holds
// up a worker. Workers read what it last heard about the other servers, under its mutex.
class RoomServer::Directory final : public DirectoryLink {
 public:
  explicit Directory(RoomServer& server) : server_(server) {}
  ~Directory() override { Stop(); }

  void Start() {
    Beat();  // the first heartbeat before any client arrives
    thread_ = std::thread([this] { Loop(); });
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(wakeMutex_);
      if (stopping_) return;
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    std::string error;
    server_.config_.directory->Withdraw(server_.serverId_, &error);
  }

  std::optional<DirectoryRoom> TakeRemoteRoom(const std::string& gameVersion) override {
    std::lock_guard<std::mutex> lock(remoteMutex_);
    for (DirectoryRoom& room : remote_) {
      if (room.gameVersion != gameVersion || room.freePlaces == 0) continue;
      --room.freePlaces;
      return room;
    }
    return std::nullopt;
  }

  bool CanCreateRooms() const override { return server_.directoryReachable_; }

  std::optional<DirectoryServer> PlaceNewRoom() override {
    std::lock_guard<std::mutex> lock(remoteMutex_);
    // A server's load as last heard, plus the players sent there since: what it publishes lags
    // its rooms by up to two heartbeats, so a burst of new rooms would otherwise all go to it.
    const auto now = Clock::now();
    const auto memory = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(3.0 * std::max(server_.config_.heartbeatSeconds, 0.05)));
    std::erase_if(placed_, [&](const auto& p) { return now - p.second > memory; });
    auto load = [&](const DirectoryEntry& server) {
      size_t sent = 0;
      for (const auto& p : placed_) sent += p.first == server.serverId ? 1 : 0;
      return std::pair{server.players + sent, server.rooms + sent};
    };
    const DirectoryEntry* best = nullptr;
    for (const DirectoryEntry& server : servers_) {
      if (!best || load(server) < load(*best)) best = &server;
    }
    // A room's worth of players in hand, so loads a heartbeat old never send rooms back and forth.
    if (!best || load(*best).first + kPlacementMargin > ownPlayers_) return std::nullopt;
    placed_.emplace_back(best->serverId, now);
    return DirectoryServer{best->host, best->port};
  }

 private:
  void Loop() {
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(std::max(server_.config_.heartbeatSeconds, 0.05)));
    std::unique_lock<std::mutex> lock(wakeMutex_);
    while (!wake_.wait_for(lock, period, [this] { return stopping_; })) {
      lock.unlock();
      Beat();
      lock.lock();
    }
  }

  void Beat() {
    RoomDirectory& directory = *server_.config_.directory;
    DirectoryEntry entry;
    entry.serverId = server_.serverId_;
    entry.host = server_.publicHost_;
    entry.port = server_.port_;
    for (const auto& worker : server_.workers_) {
      std::lock_guard<std::mutex> lock(worker->statsMutex);
      entry.rooms += worker->stats.rooms;
      entry.players += worker->players;
      for (const DirectoryRoom& room : worker->openRooms) entry.openRooms.push_back(room);
    }
    for (DirectoryRoom& room : entry.openRooms) {
      room.serverId = entry.serverId;  // host and port are the worker's, filled in by it
    }
    std::string error;
    std::vector<DirectoryEntry> servers;
    const bool reached = directory.Publish(entry, server_.config_.directoryTtlSeconds, &error) &&
                         directory.ListServers(entry.serverId, servers, &error);
    if (reached) {
      std::vector<DirectoryRoom> remote;
      for (DirectoryEntry& server : servers) {
        for (DirectoryRoom& room : server.openRooms) remote.push_back(std::move(room));
        server.openRooms.clear();
      }
      std::lock_guard<std::mutex> lock(remoteMutex_);
      remote_ = std::move(remote);
      servers_ = std::move(servers);
      ownPlayers_ = entry.players;
    }
    if (reached != server_.directoryReachable_.exchange(reached)) {
      if (reached) {
        NetLog::Info("RoomServer", "room directory " + directory.Describe() +
                                       " reachable again; registered " + entry.serverId);
      } else {
        NetLog::Warning("RoomServer",
                        "room directory " + directory.Describe() + " unreachable (" + error +
                            "); serving the rooms held, making no new ones until it is back");
      }
    }
  }

  RoomServer& server_;
  std::mutex remoteMutex_;
  static constexpr size_t kPlacementMargin = 4;
  std::vector<DirectoryRoom> remote_;    // under remoteMutex_
  std::vector<DirectoryEntry> servers_;  // the others' loads, under remoteMutex_
  size_t ownPlayers_ = 0;                // as of the last heartbeat, under remoteMutex_
  std::vector<std::pair<std::string, Clock::time_point>> placed_;  // under remoteMutex_
  std::thread thread_;
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  bool stopping_ = false;  // under wakeMutex_
};

// A worker's view of the rest of the service: the other workers of this process first, then the
// other servers through the directory.
class RoomServer::WorkerLink final : public DirectoryLink {
 public:
  WorkerLink(RoomServer& server, size_t worker) : server_(server), worker_(worker) {}

  std::optional<DirectoryRoom> TakeRemoteRoom(const std::string& gameVersion) override {
    for (const auto& other : server_.workers_) {
      if (other->index == worker_) continue;
      std::lock_guard<std::mutex> lock(other->statsMutex);
      for (DirectoryRoom& room : other->openRooms) {
        if (room.gameVersion != gameVersion || room.freePlaces == 0) continue;
        --room.freePlaces;  // promised; the worker's next copy says what is really left
        return room;
      }
    }
    if (server_.directory_) return server_.directory_->TakeRemoteRoom(gameVersion);
    return std::nullopt;
  }
  bool CanCreateRooms() const override {
    return !server_.directory_ || server_.directory_->CanCreateRooms();
  }
  std::optional<DirectoryServer> PlaceNewRoom() override {
    if (server_.directory_) return server_.directory_->PlaceNewRoom();
    return std::nullopt;
  }

 private:
  RoomServer& server_;
  size_t worker_;
};

RoomServer::RoomServer(RoomServerConfig config) : config_(std::move(config)) {}

RoomServer::~RoomServer() { Stop(); }

bool RoomServer::Start(std::string* error) {
  if (running_) return true;
  const size_t threads = std::max<size_t>(config_.threads, 1);
  const size_t hostsPerThread = std::max<size_t>(config_.hostsPerThread, 1);
  const size_t hostCount = threads * hostsPerThread;
  TransportSettings settings;
  settings.maxPeers = std::min<size_t>(config_.maxPeers, 4095);  // ENet's own limit per host
  // ENet refuses anything larger outright; the decoder's own cap then counts the rest.
  settings.maxPacketBytes = std::max<size_t>(config_.maxPacketBytes * 4, 4096);
  settings.timeoutMs = config_.peerTimeoutMs;
  settings.impairment = config_.impairment;
  settings.reusePort = hostCount > 1;
  settings.socketBufferBytes = config_.socketBufferBytes;
  settings.peerIdStride = static_cast<PeerId>(hostsPerThread);

  // One more host per worker on a port of its own when there are several workers.
  const bool ownPorts = threads > 1;
  settings.peerIdStride = static_cast<PeerId>(hostsPerThread + (ownPorts ? 1 : 0));

  workers_.clear();
  uint16_t port = config_.port;
  for (size_t w = 0; w < threads; ++w) {
    auto worker = std::make_unique<Worker>();
    worker->index = w;
    for (size_t h = 0; h < hostsPerThread; ++h) {
      settings.peerIdBase = static_cast<PeerId>(h + 1);
      auto host = Transport::Listen(config_.bindAddress, port, settings, error);
      if (!host) {
        workers_.clear();
        return false;
      }
      port = host->Port();  // the rest share the first host's port
      worker->hosts.push_back(std::move(host));
    }
    worker->ownPort = port;
    if (ownPorts) {
      TransportSettings own = settings;
      own.reusePort = false;
      own.peerIdBase = static_cast<PeerId>(hostsPerThread + 1);
      auto host = Transport::Listen(config_.bindAddress, 0, own, error);
      if (!host) {
        workers_.clear();
        return false;
      }
      worker->ownPort = host->Port();
      worker->hosts.push_back(std::move(host));
    }
    workers_.push_back(std::move(worker));
  }
  port_ = port;
  publicHost_ = !config_.publicHost.empty()        ? config_.publicHost
                : config_.bindAddress == "0.0.0.0" ? std::string("127.0.0.1")
                                                   : config_.bindAddress;
  stopRequested_ = false;
  running_ = true;
  if (config_.directory) {
    serverId_ = publicHost_ + ":" + std::to_string(port_);
    directoryReachable_ = true;
    directory_ = std::make_unique<Directory>(*this);
    directory_->Start();
  }
  for (auto& worker : workers_) {
    Worker* w = worker.get();
    w->thread = std::thread([this, w] { Run(*w); });
  }
  NetLog::Info("RoomServer", "listening on " + config_.bindAddress + ":" + std::to_string(port_) +
                                 " (" + std::to_string(threads) + " threads x " +
                                 std::to_string(hostsPerThread) + " hosts)");
  return true;
}

void RoomServer::Stop() {
  if (!running_) return;
  // Out of the directory first, so nobody is sent here while the workers say goodbye.
  if (directory_) directory_->Stop();
  stopRequested_ = true;
  for (auto& worker : workers_) {
    if (worker->thread.joinable()) worker->thread.join();
  }
  running_ = false;
}

RoomServerStats RoomServer::Stats() const {
  RoomServerStats total;
  for (const auto& worker : workers_) {
    std::lock_guard<std::mutex> lock(worker->statsMutex);
    const RoomServerStats& s = worker->stats;
    total.rooms += s.rooms;
    total.peers += s.peers;
    total.bytesIn += s.bytesIn;
    total.bytesOut += s.bytesOut;
    total.datagramsIn += s.datagramsIn;
    total.datagramsOut += s.datagramsOut;
    total.forwardedMessages += s.forwardedMessages;
    total.forwardedFrames += s.forwardedFrames;
    for (size_t i = 0; i < total.rejected.size(); ++i) total.rejected[i] += s.rejected[i];
  }
  return total;
}

void RoomServer::Run(Worker& worker) {
  const auto start = Clock::now();
  const auto tick = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double, std::milli>(std::max(config_.tickMs, 0.1)));
  // Input between ticks is taken in at most this often, so a busy worker does not walk its
  // peers once per datagram.
  const auto wakeGap = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double, std::milli>(std::max(config_.wakeGapMs, 0.0)));
  const bool wakeBetweenTicks = wakeGap < tick;
  double now = 0.0;
  HostsOutput output(worker.hosts);
  RoomServerCore core(config_, output, static_cast<uint32_t>(worker.index + 1),
                      static_cast<uint32_t>(workers_.size()));
  CoreSink sink(core, now);
  WorkerLink link(*this, worker.index);
  const bool shareRooms = directory_ || workers_.size() > 1;
  if (shareRooms) core.SetDirectoryLink(&link);
  // Other workers send joiners here from this copy, so it is kept fresher than the directory
  // needs.
  const double roomsCopyInterval = workers_.size() > 1 ? 0.02 : 0.1;
  uint64_t copiedRooms = ~uint64_t{0};
  double nextRoomsCopy = 0.0;
  std::vector<DirectoryRoom> openRooms;
  double nextStatus = config_.statusIntervalSeconds;
  auto nextTick = Clock::now();
  std::vector<pollfd> sockets;
  for (auto& host : worker.hosts) sockets.push_back(pollfd{host->NativeSocket(), POLLIN, 0});

  auto takeStats = [&] {
    RoomServerStats snapshot = core.stats();
    for (auto& host : worker.hosts) {
      snapshot.bytesIn += host->BytesIn();
      snapshot.bytesOut += host->BytesOut();
      snapshot.datagramsIn += host->DatagramsIn();
      snapshot.datagramsOut += host->DatagramsOut();
    }
    return snapshot;
  };

  while (!stopRequested_) {
    now = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& host : worker.hosts) host->Pump(sink);
    core.Tick(now);
    for (auto& host : worker.hosts) host->Flush();
    output.replied = false;

    RoomServerStats snapshot = takeStats();
    // The first worker speaks for the whole server.
    if (worker.index == 0 && config_.statusIntervalSeconds > 0 && now >= nextStatus) {
      nextStatus = now + config_.statusIntervalSeconds;
      NetLog::Info("RoomServer", Stats().StatusLine());
    }
    // The shared copy of the open rooms, when something changed.
    const bool copyRooms = shareRooms && core.RoomsVersion() != copiedRooms && now >= nextRoomsCopy;
    size_t players = 0;
    if (copyRooms) {
      copiedRooms = core.RoomsVersion();
      nextRoomsCopy = now + roomsCopyInterval;
      core.CollectOpenRooms(openRooms);
      for (DirectoryRoom& room : openRooms) {
        room.host = publicHost_;
        room.port = worker.ownPort;
      }
      players = core.PlayerCount();
    }
    {
      std::lock_guard<std::mutex> lock(worker.statsMutex);
      worker.stats = snapshot;
      if (copyRooms) {
        worker.openRooms.swap(openRooms);
        worker.players = players;
      }
    }
    nextTick += tick;
    if (nextTick < Clock::now()) nextTick = Clock::now();  // behind: the next tick starts at once

    // Until the tick: whatever arrives is taken in as it comes, and a reply it causes (a
    // welcome, a join, a new room) leaves at once instead of at the tick. Streams still go out
    // with the tick's flush.
    if (!wakeBetweenTicks) std::this_thread::sleep_until(nextTick);
    for (;;) {
      const auto left = nextTick - Clock::now();
      if (left <= Clock::duration::zero() || stopRequested_) break;
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      const timespec timeout{static_cast<time_t>(ns / 1000000000),
                             static_cast<long>(ns % 1000000000)};
      if (ppoll(sockets.data(), sockets.size(), &timeout, nullptr) <= 0) continue;
      now = std::chrono::duration<double>(Clock::now() - start).count();
      for (size_t h = 0; h < sockets.size(); ++h) {
        if (sockets[h].revents != 0) worker.hosts[h]->Pump(sink);
      }
      if (output.replied) {
        for (auto& host : worker.hosts) host->Flush();
        output.replied = false;
      }
      // What a client was just told shows in the counters as soon as it is told.
      const RoomServerStats snapshot = takeStats();
      {
        std::lock_guard<std::mutex> lock(worker.statsMutex);
        worker.stats = snapshot;
      }
      std::this_thread::sleep_until(std::min(nextTick, Clock::now() + wakeGap));
    }
  }

  // Say goodbye, then give the goodbyes a moment to leave the socket.
  for (auto& host : worker.hosts) {
    host->DisconnectAll(static_cast<uint32_t>(DisconnectReason::kServerShutdown));
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(200);
  std::vector<TransportEvent> events;
  for (;;) {
    size_t left = 0;
    for (auto& host : worker.hosts) {
      events.clear();
      host->Poll(events, 1);
      left += host->PeerCount();
    }
    if (left == 0 || Clock::now() >= deadline) break;
  }
  worker.hosts.clear();
}

}  // namespace net
