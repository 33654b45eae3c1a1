#include "net/room_server.h"

#include <chrono>

#include "net/net_log.h"

namespace net {

namespace {

class TransportOutput final : public ServerOutput {
 public:
  explicit TransportOutput(Transport& transport) : transport_(transport) {}
  void Send(PeerId peer, Channel channel, const Bytes& data) override {
    transport_.Send(peer, channel, data);
  }
  void Disconnect(PeerId peer, DisconnectReason reason) override {
    transport_.Disconnect(peer, static_cast<uint32_t>(reason));
  }

 private:
  Transport& transport_;
};

}  // namespace

RoomServer::RoomServer(RoomServerConfig config) : config_(std::move(config)) {}

RoomServer::~RoomServer() { Stop(); }

bool RoomServer::Start(std::string* error) {
  if (running_) return true;
  TransportSettings settings;
  settings.maxPeers = config_.maxPeers;
  // ENet refuses anything larger outright; the decoder's own cap then counts the rest.
  settings.maxPacketBytes = std::max<size_t>(config_.maxPacketBytes * 4, 4096);
  settings.timeoutMs = config_.peerTimeoutMs;
  settings.impairment = config_.impairment;
  transport_ = Transport::Listen(config_.bindAddress, config_.port, settings, error);
  if (!transport_) return false;
  port_ = transport_->Port();
  stopRequested_ = false;
  running_ = true;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void RoomServer::Stop() {
  if (!running_) return;
  stopRequested_ = true;
  if (thread_.joinable()) thread_.join();
  running_ = false;
}

RoomServerStats RoomServer::Stats() const {
  std::lock_guard<std::mutex> lock(statsMutex_);
  return stats_;
}

void RoomServer::Run() {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  TransportOutput output(*transport_);
  RoomServerCore core(config_, output);
  std::vector<TransportEvent> events;
  double nextStatus = config_.statusIntervalSeconds;
  NetLog::Info("RoomServer", "listening on " + config_.bindAddress + ":" + std::to_string(port_));

  while (!stopRequested_) {
    events.clear();
    transport_->Poll(events, 2);
    const double now = seconds();
    for (TransportEvent& e : events) {
      switch (e.type) {
        case TransportEvent::Type::kConnected:
          core.OnConnected(e.peer, now);
          break;
        case TransportEvent::Type::kDisconnected:
          core.OnDisconnected(e.peer, now);
          break;
        case TransportEvent::Type::kReceived:
          core.OnReceived(e.peer, e.channel, e.data.data(), e.data.size(), now);
          break;
      }
    }
    transport_->Flush();
    RoomServerStats snapshot = core.stats();
    snapshot.bytesIn = transport_->BytesIn();
    snapshot.bytesOut = transport_->BytesOut();
    if (config_.statusIntervalSeconds > 0 && now >= nextStatus) {
      nextStatus = now + config_.statusIntervalSeconds;
      NetLog::Info("RoomServer", snapshot.StatusLine());
    }
    std::lock_guard<std::mutex> lock(statsMutex_);
    stats_ = std::move(snapshot);
  }

  // Say goodbye, then give the goodbyes a moment to leave the socket.
  transport_->DisconnectAll(static_cast<uint32_t>(DisconnectReason::kServerShutdown));
  const auto deadline = Clock::now() + std::chrono::milliseconds(200);
  while (Clock::now() < deadline && transport_->PeerCount() > 0) {
    events.clear();
    transport_->Poll(events, 5);
  }
  transport_.reset();
}

}  // namespace net
