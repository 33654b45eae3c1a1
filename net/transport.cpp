/*
 * Carries packets between PeerIds over an ENet host, optionally with simulated loss and delay, and
 * supplies ENet's memory from per-thread pools. Outgoing data goes straight to ENet, or waits in
 * outgoing_ while a delay is set. Arriving events reach a sink through Pump() or a vector through
 * Poll(), and delayed ones wait in incoming_ first. An ENetPeer's data field holds its id and
 * peers_ maps the id back, so the two must change together. Only ENet's initialisation is
 * synchronised, so one Transport belongs to one thread at a time.
 */
#include "net/transport.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace net {

namespace {

// ENet allocates a packet, its data and a command for every packet it sends or receives. A
// relay does that tens of thousands of times a second, so blocks of up to 4 KB come from
// per-thread free lists instead of the heap. A block remembers its size class in a 16-byte
// header; it may be freed on another thread than the one that made it and then joins that
// thread's list. Sanitizer builds keep the heap, so they still see every misuse.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPoolEnet = false;
#else
constexpr bool kPoolEnet = true;
#endif

// Needs no lock because each thread has its own instance. A block in use starts with its size
// class; on a free list the same bytes hold the Node link instead, so the class is written anew on
// each allocation.
class BlockPool {
 public:
  // Larger than the size_t stored in it, so the memory after it keeps malloc's usual 16-byte
  // alignment.
  static constexpr size_t kHeader = 16;
  static constexpr size_t kClasses = 7;  // 64 B .. 4 KB
  // One past the last class: marks a block that came from the heap at its exact size and never
  // enters a list.
  static constexpr size_t kHeapClass = kClasses;
  // Bounds a thread that frees more than it allocates. For the 4 KB class the limit is 8192 blocks
  // of 4112 bytes, about 32 MB per thread.
  static constexpr size_t kKeepPerClass = 8192;

  ~BlockPool() {
    for (auto& list : free_) {
      while (list.head) {
        Node* next = list.head->next;
        std::free(list.head);
        list.head = next;
      }
    }
  }

  // Rounds up to the smallest class that fits: 100 bytes take class 1, a block of 16 + 128 bytes.
  // 4096 bytes still fit class 6, while 4097 go to the heap at their own size.
  void* Allocate(size_t size) {
    size_t cls = 0;
    while (cls < kClasses && (size_t{64} << cls) < size) ++cls;
    void* block = nullptr;
    if (cls < kClasses && free_[cls].head) {
      Node* node = free_[cls].head;
      free_[cls].head = node->next;
      --free_[cls].count;
      block = node;
    } else {
      block = std::malloc(kHeader + (cls < kClasses ? (size_t{64} << cls) : size));
      if (block == nullptr) return nullptr;
    }
    *static_cast<size_t*>(block) = cls;
    return static_cast<uint8_t*>(block) + kHeader;
  }

  void Free(void* memory) {
    if (memory == nullptr) return;
    void* block = static_cast<uint8_t*>(memory) - kHeader;
    // Read before the block becomes a Node, since writing `next` overwrites the class.
    const size_t cls = *static_cast<size_t*>(block);
    if (cls >= kClasses || free_[cls].count >= kKeepPerClass) {
      std::free(block);
      return;
    }
    Node* node = static_cast<Node*>(block);
    node->next = free_[cls].head;
    free_[cls].head = node;
    ++free_[cls].count;
  }

 private:
  struct Node {
    Node* next;
  };
  struct List {
    Node* head = nullptr;
    size_t count = 0;
  };
  List free_[kClasses];
};

// False once this thread's pool is gone (a block freed later, say by a static's destructor,
// goes back to the heap, where every block came from in the first place).
thread_local bool poolAlive = false;

// The destructor body runs before `pool` is destroyed, so poolAlive is already false when the
// lists are released.
struct PoolHolder {
  PoolHolder() { poolAlive = true; }
  ~PoolHolder() { poolAlive = false; }
  BlockPool pool;
};

// The first call on a thread builds its pool. After the holder's destruction this returns null
// instead of a pointer to a dead pool.
BlockPool* ThreadPool() {
  thread_local PoolHolder holder;
  return poolAlive ? &holder.pool : nullptr;
}

void* PoolMalloc(size_t size) {
  if (BlockPool* pool = ThreadPool()) return pool->Allocate(size);
  // Without a pool a block still carries the header, so any pool or none can free it.
  void* block = std::malloc(BlockPool::kHeader + size);
  if (block == nullptr) return nullptr;
  *static_cast<size_t*>(block) = BlockPool::kHeapClass;
  return static_cast<uint8_t*>(block) + BlockPool::kHeader;
}

// Unlike PoolMalloc(), this never creates a pool: on a thread that has none, the block goes
// directly to the heap. The header is stepped back over either way, because malloc returned that
// address.
void PoolFree(void* memory) {
  if (memory == nullptr) return;
  if (BlockPool* pool = poolAlive ? ThreadPool() : nullptr) {
    pool->Free(memory);
    return;
  }
  std::free(static_cast<uint8_t*>(memory) - BlockPool::kHeader);
}

// The first call decides for the whole process. Later calls repeat its result, and concurrent ones
// wait until it is known.
bool InitializeEnet(std::string* error) {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    if (kPoolEnet) {
      ENetCallbacks callbacks{};
      // Both callbacks must be in place before ENet allocates anything, because PoolFree() expects
      // a header in front of every block it gets.
      callbacks.malloc = PoolMalloc;
      callbacks.free = PoolFree;
      ok = enet_initialize_with_callbacks(ENET_VERSION, &callbacks) == 0;
    } else {
      ok = enet_initialize() == 0;
    }
  });
  if (!ok && error) *error = "ENet could not be initialised";
  return ok;
}

// ENet's intercept hook has no user pointer; the transport being serviced on this thread is it.
thread_local Transport* servicing = nullptr;

// ENet throttles unreliable packets away when round trips vary; the state stream is small and
// its rate is ours to choose, so the throttle never slows it down.
void ConfigurePeer(ENetPeer* peer, uint32_t timeoutMs) {
  // The 0 keeps ENet's default retry limit. With equal minimum and maximum, a peer that leaves
  // reliable data unacknowledged is dropped after timeoutMs, however many resends were tried.
  enet_peer_timeout(peer, 0, timeoutMs, timeoutMs);
  // The final 0 is the deceleration. The call also queues a command that passes these settings to
  // the other end.
  enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                               ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}

// The data field holds the number itself, not an address. A null field reads as 0, which therefore
// means "no id yet" and is never handed out first.
PeerId IdOf(ENetPeer* peer) { return static_cast<PeerId>(reinterpret_cast<uintptr_t>(peer->data)); }

}  // namespace

// Takes ownership of the host. Ids run from the base in steps of the stride: base 2 and stride 4
// give 2, 6, 10. Both are raised to at least 1, so ids start above 0 and advance.
Transport::Transport(_ENetHost* host, const TransportSettings& settings)
    : host_(host),
      settings_(settings),
      impairment_(settings.impairment),
      nextPeerId_(std::max<PeerId>(settings.peerIdBase, 1)),
      peerIdStride_(std::max<PeerId>(settings.peerIdStride, 1)) {
  // Applies to both directions: ENet also refuses to send a larger packet, and SendNow() then
  // frees it.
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
  // A literal IP address is tried first, so a name lookup happens only when the text is not one.
  if (enet_address_set_host_ip(&address, bindAddress.c_str()) != 0 &&
      enet_address_set_host(&address, bindAddress.c_str()) != 0) {
    if (error) *error = "cannot resolve bind address " + bindAddress;
    return nullptr;
  }
  address.port = port;
  const std::string cannot = "cannot listen on " + bindAddress + ":" + std::to_string(port) +
                             " (the port may be taken by another program)";
  ENetHost* host = nullptr;
  if (settings.reusePort) {
    // Created unbound, so the socket can share its port before it binds; ENet's Unix header
    // brings the socket calls.
    host = enet_host_create(nullptr, settings.maxPeers, 2, 0, 0);
    if (host == nullptr) {
      if (error) *error = cannot;
      return nullptr;
    }
    const int on = 1;
    // The bound address is read back because Port() reports host->address; for port 0 that is the
    // port the system picked.
    if (setsockopt(host->socket, SOL_SOCKET, SO_REUSEPORT, &on, sizeof(on)) != 0 ||
        enet_socket_bind(host->socket, &address) != 0 ||
        enet_socket_get_address(host->socket, &host->address) != 0) {
      enet_host_destroy(host);
      if (error) *error = cannot;
      return nullptr;
    }
  } else {
    // Two channels, one reliable and one for state; the zeros leave bandwidth unlimited in both
    // directions.
    host = enet_host_create(&address, settings.maxPeers, 2, 0, 0);
    if (host == nullptr) {
      if (error) *error = cannot;
      return nullptr;
    }
  }
  return Wrap(host, settings);
}

// The returned transport owns the host and destroys it. A buffer size of 0 keeps the system's
// defaults.
std::unique_ptr<Transport> Transport::Wrap(ENetHost* host, const TransportSettings& settings) {
  if (settings.socketBufferBytes > 0) {
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF,
                           static_cast<int>(settings.socketBufferBytes));
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF,
                           static_cast<int>(settings.socketBufferBytes));
  }
  return std::unique_ptr<Transport>(new Transport(host, settings));
}

// Returns once the attempt has started, not when it succeeds; the outcome arrives later as a
// connected or disconnected event from Pump() or Poll().
std::unique_ptr<Transport> Transport::Connect(const std::string& hostName, uint16_t port,
                                              const TransportSettings& settings,
                                              std::string* error) {
  auto transport = Client(1, settings, error);
  if (!transport || transport->AddConnection(hostName, port, error) == 0) return nullptr;
  return transport;
}

std::unique_ptr<Transport> Transport::Client(size_t peers, const TransportSettings& settings,
                                             std::string* error) {
  if (!InitializeEnet(error)) return nullptr;
  // 4095 is the most peers an ENet host can have; a request for 0 becomes 1.
  ENetHost* host = enet_host_create(nullptr, std::clamp<size_t>(peers, 1, 4095), 2, 0, 0);
  if (host == nullptr) {
    if (error) *error = "cannot create a client socket";
    return nullptr;
  }
  return Wrap(host, settings);
}

// Returns 0 on failure. The id is assigned before the handshake ends, so the later connect event
// finds it in the peer and does not create a second one.
PeerId Transport::AddConnection(const std::string& hostName, uint16_t port, std::string* error) {
  ENetAddress address{};
  if (enet_address_set_host(&address, hostName.c_str()) != 0) {
    if (error) *error = "cannot resolve server host " + hostName;
    return 0;
  }
  address.port = port;
  ENetPeer* peer = enet_host_connect(host_, &address, 2, 0);
  if (peer == nullptr) {
    if (error) *error = "cannot start a connection to " + hostName;
    return 0;
  }
  const PeerId id = NewPeerId();
  peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
  // Set now rather than on connecting, so an attempt that nobody answers also ends after
  // timeoutMs.
  enet_peer_timeout(peer, 0, settings_.timeoutMs, settings_.timeoutMs);
  peers_[id] = peer;
  return id;
}

Transport::~Transport() {
  if (host_ == nullptr) return;
  // Sends each peer a notice without waiting for queued packets or a reply. The host goes last
  // because it owns the ENetPeer objects that peers_ points to.
  for (auto& [id, peer] : peers_) enet_peer_disconnect_now(peer, 0);
  enet_host_flush(host_);
  enet_host_destroy(host_);
}

// Returning 1 tells ENet the datagram is dealt with, so it is dropped; 0 lets it through. Loss
// thus hits whole arriving datagrams, acknowledgements included, and ENet resends the reliable
// data affected.
int Transport::Intercept(_ENetHost* /*host*/, void* /*event*/) {
  if (servicing == nullptr) return 0;
  return servicing->impairment_.NextLost() ? 1 : 0;
}

uint16_t Transport::Port() const { return host_->address.port; }

int Transport::NativeSocket() const { return static_cast<int>(host_->socket); }

// Never earlier than the previous packet of the same lane, so jitter cannot reorder it. If the
// last one is due at 130 ms and a new one at 100 ms draws a 10 ms delay, it is due at 130, not
// 110.
Transport::Clock::time_point Transport::Due(Clock::time_point& lastOfChannel) {
  const auto due =
      std::max(lastOfChannel, Clock::now() + std::chrono::milliseconds(impairment_.NextDelayMs()));
  lastOfChannel = due;
  return due;
}

PeerId Transport::NewPeerId() {
  const PeerId id = nextPeerId_;
  nextPeerId_ += peerIdStride_;
  return id;
}

// Loss alone does not count: it acts in Intercept() and needs no queue.
bool Transport::Delays() const {
  return impairment_.settings().latencyMs > 0 || impairment_.settings().jitterMs > 0;
}

// True means the peer was known and the packet was queued or handed on, not that it arrived.
bool Transport::Send(PeerId peer, Channel channel, const Bytes& data) {
  if (!peers_.count(peer)) return false;
  if (Delays()) {
    outgoing_.push_back(Delayed{Due(lastOut_[static_cast<int>(channel)]), peer, channel, data});
    return true;
  }
  SendNow(peer, channel, data);
  return true;
}

void Transport::SendNow(PeerId peer, Channel channel, const Bytes& data) {
  // Looked up again because the peer may have gone while the packet waited in outgoing_.
  auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  // Without the reliable flag ENet still sequences packets: a late, older one is dropped rather
  // than delivered out of order.
  const uint32_t flags = channel == Channel::kReliable ? ENET_PACKET_FLAG_RELIABLE : 0;
  ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
  if (packet == nullptr) return;
  // ENet owns the packet only after a successful send; on failure it must be freed here.
  if (enet_peer_send(it->second, static_cast<uint8_t>(channel), packet) != 0) {
    enet_packet_destroy(packet);
  }
}

void Transport::SendToMany(const PeerId* peers, size_t count, Channel channel, const uint8_t* data,
                           size_t size) {
  if (Delays()) {
    const Bytes copy(data, data + size);
    for (size_t i = 0; i < count; ++i) Send(peers[i], channel, copy);
    return;
  }
  const uint32_t flags = channel == Channel::kReliable ? ENET_PACKET_FLAG_RELIABLE : 0;
  ENetPacket* packet = nullptr;
  for (size_t i = 0; i < count; ++i) {
    auto it = peers_.find(peers[i]);
    if (it == peers_.end()) continue;
    // Created at the first known peer, so a list of unknown ids allocates nothing.
    if (packet == nullptr) {
      packet = enet_packet_create(data, size, flags);
      if (packet == nullptr) return;
    }
    // The result needs no check: a failed send adds no reference, and the test after the loop
    // covers the case where none succeeded.
    enet_peer_send(it->second, static_cast<uint8_t>(channel), packet);
  }
  // Each send holds a reference; a packet nobody took is ours to free.
  if (packet != nullptr && packet->referenceCount == 0) enet_packet_destroy(packet);
}

// Without delays the sink is called from inside the ENet loop and reads the packet in place, with
// no copy. Otherwise events are collected, held until due and then dispatched.
void Transport::Pump(TransportSink& sink) {
  // Events still queued keep this path in use, so newer ones cannot overtake them.
  if (Delays() || !incoming_.empty()) {
    std::vector<TransportEvent> events;
    Service(events, 0);
    ReleaseDue(events);
    for (TransportEvent& e : events) {
      switch (e.type) {
        case TransportEvent::Type::kConnected:
          sink.OnConnected(e.peer);
          break;
        case TransportEvent::Type::kDisconnected:
          sink.OnDisconnected(e.peer, e.disconnectData);
          break;
        case TransportEvent::Type::kReceived:
          sink.OnReceived(e.peer, e.channel, e.data.data(), e.data.size());
          break;
      }
    }
    CountTraffic();
    return;
  }
  servicing = this;
  ENetEvent event;
  // ENet reads at most 256 datagrams per service call; call again while it still finds some.
  while (enet_host_service(host_, &event, 0) > 0) {
    do {
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
          PeerId id = IdOf(event.peer);
          if (id == 0) {
            id = NewPeerId();
            event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
            peers_[id] = event.peer;
          }
          ConfigurePeer(event.peer, settings_.timeoutMs);
          sink.OnConnected(id);
          break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
          const PeerId id = IdOf(event.peer);
          // Erased before the callback, so a Send() to this peer from OnDisconnected() returns
          // false.
          peers_.erase(id);
          // ENet reuses peer slots; a leftover id would be taken over by the slot's next
          // connection.
          event.peer->data = nullptr;
          if (id != 0) sink.OnDisconnected(id, event.data);
          break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
          const PeerId id = IdOf(event.peer);
          if (id != 0) {
            sink.OnReceived(id, event.channelID == 0 ? Channel::kReliable : Channel::kState,
                            event.packet->data, event.packet->dataLength);
          }
          // The bytes die here, so a sink must copy whatever it keeps beyond OnReceived().
          enet_packet_destroy(event.packet);
          break;
        }
        case ENET_EVENT_TYPE_NONE:
          break;
      }
    } while (enet_host_check_events(host_, &event) > 0);
  }
  servicing = nullptr;
  CountTraffic();
}

void Transport::Disconnect(PeerId peer, uint32_t reason) {
  auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  // Delayed packets to this peer go out first, as they would have without the delay.
  for (auto& d : outgoing_) {
    if (d.peer == peer) SendNow(d.peer, d.channel, d.data);
  }
  // Removed once sent, or ReleaseDue() would send them a second time.
  std::erase_if(outgoing_, [peer](const Delayed& d) { return d.peer == peer; });
  // Lets ENet deliver what is already queued before closing. A connected peer stays in peers_
  // until its disconnect event arrives.
  enet_peer_disconnect_later(it->second, reason);
}

void Transport::DisconnectAll(uint32_t reason) {
  std::vector<PeerId> ids;
  for (const auto& [id, peer] : peers_) ids.push_back(id);
  for (PeerId id : ids) Disconnect(id, reason);
}

// Drops the connections silently: the other ends get no notice and no disconnect events are raised
// here.
void Transport::ResetAll() {
  for (auto& [id, peer] : peers_) enet_peer_reset(peer);
  peers_.clear();
  outgoing_.clear();
}

void Transport::Deliver(std::vector<TransportEvent>& out, TransportEvent event) {
  const bool delayed = Delays();
  if (!delayed && incoming_.empty()) {
    out.push_back(std::move(event));
    return;
  }
  // Connection events share the reliable channel's order.
  const int lane =
      event.type == TransportEvent::Type::kReceived ? static_cast<int>(event.channel) : 0;
  // With the delay off but older events still queued, the event is due at once yet still lines up
  // behind them.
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
      // This only hands the packet to ENet; it leaves with the next flush or service call.
      SendNow(it->peer, it->channel, it->data);
      it = outgoing_.erase(it);
    } else {
      ++it;
    }
  }
}

// Only the first call may wait, up to timeoutMs, and read the socket; the loop then drains events
// ENet already holds.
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
          id = NewPeerId();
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
        // The peer is forgotten now even if the event is delayed, so sends can fail before the
        // caller sees the disconnect.
        peers_.erase(e.peer);
        event.peer->data = nullptr;
        if (e.peer != 0) Deliver(out, std::move(e));
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        e.type = TransportEvent::Type::kReceived;
        e.peer = IdOf(event.peer);
        e.channel = event.channelID == 0 ? Channel::kReliable : Channel::kState;
        // Copied because the packet is destroyed next, while the event may wait in incoming_.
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
  // Comes after ReleaseDue(), so packets that just fell due leave in this same call.
  Flush();
  CountTraffic();
}

void Transport::Flush() {
  servicing = this;
  enet_host_flush(host_);
  servicing = nullptr;
}

// Moves ENet's 32-bit totals into the transport's own and zeroes them, so nothing is counted twice
// and the ENet counters have little chance to wrap. Figures are current as of the last Pump() or
// Poll().
void Transport::CountTraffic() {
  bytesIn_ += host_->totalReceivedData;
  bytesOut_ += host_->totalSentData;
  host_->totalReceivedData = 0;
  host_->totalSentData = 0;
  datagramsIn_ += host_->totalReceivedPackets;
  datagramsOut_ += host_->totalSentPackets;
  host_->totalReceivedPackets = 0;
  host_->totalSentPackets = 0;
}

}  // namespace net
