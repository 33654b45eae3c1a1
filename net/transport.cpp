#include "net/transport.h"

#include <enet/enet.h>

#include <algorithm>
#include <mutex>

namespace net {

namespace {

bool InitializeEnet(std::string* error) {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = enet_initialize() == 0; });
  if (!ok && error) *error = "ENet could not be initialised";
  return ok;
}

// ENet's intercept hook has no user pointer; the transport being serviced on this thread is it.
thread_local Transport* servicing = nullptr;

// ENet throttles unreliable packets away when round trips vary; the state stream is small and
// its rate is ours to choose, so the throttle never slows it down.
void ConfigurePeer(ENetPeer* peer, uint32_t timeoutMs) {
  enet_peer_timeout(peer, 0, timeoutMs, timeoutMs);
  enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                               ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}

PeerId IdOf(ENetPeer* peer) { return static_cast<PeerId>(reinterpret_cast<uintptr_t>(peer->data)); }

}  // namespace

Transport::Transport(_ENetHost* host, const TransportSettings& settings)
    : host_(host), settings_(settings), impairment_(settings.impairment) {
  host_->maximumPacketSize = settings.maxPacketBytes;
  host_->maximumWaitingData = settings.maxPacketBytes * 8;
  if (settings.impairment.loss > 0.f) {
    host_->intercept = [](ENetHost* h, ENetEvent* e) { return Intercept(h, e); };
  }
}

std::unique_ptr<Transport> Transport::Listen(const std::string& bindAddress, uint16_t port,
                                             const TransportSettings& settings,
                                             std::string* error) {
  if (!InitializeEnet(error)) return nullptr;
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, bindAddress.c_str()) != 0 &&
      enet_address_set_host(&address, bindAddress.c_str()) != 0) {
    if (error) *error = "cannot resolve bind address " + bindAddress;
    return nullptr;
  }
  address.port = port;
  ENetHost* host = enet_host_create(&address, settings.maxPeers, 2, 0, 0);
  if (host == nullptr) {
    if (error) {
      *error = "cannot listen on " + bindAddress + ":" + std::to_string(port) +
               " (the port may be taken by another program)";
    }
    return nullptr;
  }
  return std::unique_ptr<Transport>(new Transport(host, settings));
}

std::unique_ptr<Transport> Transport::Connect(const std::string& hostName, uint16_t port,
                                              const TransportSettings& settings,
                                              std::string* error) {
  if (!InitializeEnet(error)) return nullptr;
  ENetAddress address{};
  if (enet_address_set_host(&address, hostName.c_str()) != 0) {
    if (error) *error = "cannot resolve server host " + hostName;
    return nullptr;
  }
  address.port = port;
  ENetHost* host = enet_host_create(nullptr, 1, 2, 0, 0);
  if (host == nullptr) {
    if (error) *error = "cannot create a client socket";
    return nullptr;
  }
  auto transport = std::unique_ptr<Transport>(new Transport(host, settings));
  ENetPeer* peer = enet_host_connect(host, &address, 2, 0);
  if (peer == nullptr) {
    if (error) *error = "cannot start a connection to " + hostName;
    return nullptr;
  }
  const PeerId id = transport->nextPeerId_++;
  peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
  enet_peer_timeout(peer, 0, settings.timeoutMs, settings.timeoutMs);
  transport->peers_[id] = peer;
  return transport;
}

Transport::~Transport() {
  if (host_ == nullptr) return;
  for (auto& [id, peer] : peers_) enet_peer_disconnect_now(peer, 0);
  enet_host_flush(host_);
  enet_host_destroy(host_);
}

int Transport::Intercept(_ENetHost* /*host*/, void* /*event*/) {
  if (servicing == nullptr) return 0;
  return servicing->impairment_.NextLost() ? 1 : 0;
}

uint16_t Transport::Port() const { return host_->address.port; }

Transport::Clock::time_point Transport::Due(Clock::time_point& lastOfChannel) {
  const auto due =
      std::max(lastOfChannel, Clock::now() + std::chrono::milliseconds(impairment_.NextDelayMs()));
  lastOfChannel = due;
  return due;
}

bool Transport::Send(PeerId peer, Channel channel, const Bytes& data) {
  if (!peers_.count(peer)) return false;
  if (impairment_.settings().latencyMs > 0 || impairment_.settings().jitterMs > 0) {
    outgoing_.push_back(Delayed{Due(lastOut_[static_cast<int>(channel)]), peer, channel, data});
    return true;
  }
  SendNow(peer, channel, data);
  return true;
}

void Transport::SendNow(PeerId peer, Channel channel, const Bytes& data) {
  auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  const uint32_t flags = channel == Channel::kReliable ? ENET_PACKET_FLAG_RELIABLE : 0;
  ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
  if (packet == nullptr) return;
  if (enet_peer_send(it->second, static_cast<uint8_t>(channel), packet) != 0) {
    enet_packet_destroy(packet);
  }
}

void Transport::Disconnect(PeerId peer, uint32_t reason) {
  auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  // Delayed packets to this peer go out first, as they would have without the delay.
  for (auto& d : outgoing_) {
    if (d.peer == peer) SendNow(d.peer, d.channel, d.data);
  }
  std::erase_if(outgoing_, [peer](const Delayed& d) { return d.peer == peer; });
  enet_peer_disconnect_later(it->second, reason);
}

void Transport::DisconnectAll(uint32_t reason) {
  std::vector<PeerId> ids;
  for (const auto& [id, peer] : peers_) ids.push_back(id);
  for (PeerId id : ids) Disconnect(id, reason);
}

void Transport::ResetAll() {
  for (auto& [id, peer] : peers_) enet_peer_reset(peer);
  peers_.clear();
  outgoing_.clear();
}

void Transport::Deliver(std::vector<TransportEvent>& out, TransportEvent event) {
  const bool delayed = impairment_.settings().latencyMs > 0 || impairment_.settings().jitterMs > 0;
  if (!delayed && incoming_.empty()) {
    out.push_back(std::move(event));
    return;
  }
  // Connection events share the reliable channel's order.
  const int lane =
      event.type == TransportEvent::Type::kReceived ? static_cast<int>(event.channel) : 0;
  const auto due = delayed ? Due(lastIn_[lane]) : Clock::now();
  incoming_.push_back(DelayedEvent{due, std::move(event)});
}

void Transport::ReleaseDue(std::vector<TransportEvent>& out) {
  const auto now = Clock::now();
  // Each lane is in due order; take every due event, keeping arrival order between lanes.
  for (auto it = incoming_.begin(); it != incoming_.end();) {
    if (it->due <= now) {
      out.push_back(std::move(it->event));
      it = incoming_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = outgoing_.begin(); it != outgoing_.end();) {
    if (it->due <= now) {
      SendNow(it->peer, it->channel, it->data);
      it = outgoing_.erase(it);
    } else {
      ++it;
    }
  }
}

void Transport::Service(std::vector<TransportEvent>& out, uint32_t timeoutMs) {
  servicing = this;
  ENetEvent event;
  int result = enet_host_service(host_, &event, timeoutMs);
  while (result > 0) {
    TransportEvent e;
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        PeerId id = IdOf(event.peer);
        if (id == 0) {  // an incoming connection
          id = nextPeerId_++;
          event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
          peers_[id] = event.peer;
        }
        ConfigurePeer(event.peer, settings_.timeoutMs);
        e.type = TransportEvent::Type::kConnected;
        e.peer = id;
        Deliver(out, std::move(e));
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        e.type = TransportEvent::Type::kDisconnected;
        e.peer = IdOf(event.peer);
        e.disconnectData = event.data;
        peers_.erase(e.peer);
        event.peer->data = nullptr;
        if (e.peer != 0) Deliver(out, std::move(e));
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        e.type = TransportEvent::Type::kReceived;
        e.peer = IdOf(event.peer);
        e.channel = event.channelID == 0 ? Channel::kReliable : Channel::kState;
        e.data.assign(event.packet->data, event.packet->data + event.packet->dataLength);
        enet_packet_destroy(event.packet);
        if (e.peer != 0) Deliver(out, std::move(e));
        break;
      }
      case ENET_EVENT_TYPE_NONE:
        break;
    }
    result = enet_host_check_events(host_, &event);
  }
  servicing = nullptr;
}

void Transport::Poll(std::vector<TransportEvent>& out, uint32_t timeoutMs) {
  // With delayed packets queued, wake in time to release them.
  if (!outgoing_.empty() || !incoming_.empty()) timeoutMs = std::min<uint32_t>(timeoutMs, 1);
  Service(out, timeoutMs);
  ReleaseDue(out);
  Flush();
  CountTraffic();
}

void Transport::Flush() {
  servicing = this;
  enet_host_flush(host_);
  servicing = nullptr;
}

void Transport::CountTraffic() {
  bytesIn_ += host_->totalReceivedData;
  bytesOut_ += host_->totalSentData;
  host_->totalReceivedData = 0;
  host_->totalSentData = 0;
}

}  // namespace net
