#include "net/room_server.h"

#include <algorithm>
#include <chrono>

#include "net/net_log.h"

namespace net {

namespace {

using Clock = std::chrono::steady_clock;

// The worker's hosts behind the rules: a peer id names its host by (id - 1) % hosts.
class HostsOutput final : public ServerOutput {
 public:
  explicit HostsOutput(std::vector<std::unique_ptr<Transport>>& hosts) : hosts_(hosts) {}
  void Send(PeerId peer, Channel channel, const Bytes& data) override {
    HostOf(peer).Send(peer, channel, data);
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
  std::vector<std::unique_ptr<Transport>> hosts;
  std::thread thread;
  mutable std::mutex statsMutex;
  RoomServerStats stats;  // under statsMutex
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
    workers_.push_back(std::move(worker));
  }
  port_ = port;
  stopRequested_ = false;
  running_ = true;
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
  double now = 0.0;
  HostsOutput output(worker.hosts);
  RoomServerCore core(config_, output, static_cast<uint32_t>(worker.index + 1),
                      static_cast<uint32_t>(workers_.size()));
  CoreSink sink(core, now);
  double nextStatus = config_.statusIntervalSeconds;
  auto nextTick = Clock::now();

  while (!stopRequested_) {
    now = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& host : worker.hosts) host->Pump(sink);
    for (auto& host : worker.hosts) host->Flush();

    RoomServerStats snapshot = core.stats();
    for (auto& host : worker.hosts) {
      snapshot.bytesIn += host->BytesIn();
      snapshot.bytesOut += host->BytesOut();
    }
    // The first worker speaks for the whole server.
    if (worker.index == 0 && config_.statusIntervalSeconds > 0 && now >= nextStatus) {
      nextStatus = now + config_.statusIntervalSeconds;
      NetLog::Info("RoomServer", Stats().StatusLine());
    }
    {
      std::lock_guard<std::mutex> lock(worker.statsMutex);
      worker.stats = snapshot;
    }
    nextTick += tick;
    const auto wake = Clock::now();
    if (nextTick < wake) nextTick = wake;  // behind: the next tick starts at once
    std::this_thread::sleep_until(nextTick);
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
