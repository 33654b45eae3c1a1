#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/codec.h"
#include "net/impairment.h"

struct _ENetHost;
struct _ENetPeer;

namespace net {

/// Channel 0 is reliable and ordered (messages and room events); channel 1 is unreliable and
/// sequenced (state streams: a late frame is dropped, never delivered after a newer one).
enum class Channel : uint8_t { kReliable = 0, kState = 1 };

/// A connection's handle inside one transport; never reused while the transport lives.
using PeerId = uint32_t;

struct TransportEvent {
  enum class Type : uint8_t { kConnected, kDisconnected, kReceived };
  Type type = Type::kReceived;
  PeerId peer = 0;
  Channel channel = Channel::kReliable;
  Bytes data;
  uint32_t disconnectData = 0;  // the reason the other side gave, 0 for a timeout
};

struct TransportSettings {
  size_t maxPeers = 64;
  size_t maxPacketBytes = 64 * 1024;  // larger packets are refused by ENet itself
  uint32_t timeoutMs = 10000;         // a silent peer is dropped after this long
  ImpairmentSettings impairment;
  // A listening host shares its port with the other hosts of one server (SO_REUSEPORT): the
  // kernel spreads clients over them by address, so each host services fewer peers.
  bool reusePort = false;
  size_t socketBufferBytes = 0;  // 0 keeps ENet's default receive and send buffers
  // This host's peer ids are base, base + stride, ...; several hosts of one server then never
  // hand out the same id.
  PeerId peerIdBase = 1;
  PeerId peerIdStride = 1;
};

/// Where Pump() delivers; the data of a received packet is valid during the call only.
class TransportSink {
 public:
  virtual ~TransportSink() = default;
  virtual void OnConnected(PeerId peer) = 0;
  virtual void OnDisconnected(PeerId peer, uint32_t disconnectData) = 0;
  virtual void OnReceived(PeerId peer, Channel channel, const uint8_t* data, size_t size) = 0;
};

/// One ENet host: a listening server or a client with one connection. Single-threaded: every
/// call comes from the thread that owns it.
class Transport {
 public:
  /// Listens on `bindAddress`:`port`; port 0 picks a free one (see Port()).
  static std::unique_ptr<Transport> Listen(const std::string& bindAddress, uint16_t port,
                                           const TransportSettings& settings, std::string* error);
  /// Starts connecting; a kConnected event follows, or kDisconnected on failure.
  static std::unique_ptr<Transport> Connect(const std::string& host, uint16_t port,
                                            const TransportSettings& settings, std::string* error);
  /// A client host with room for `peers` connections on one socket (a load generator's many
  /// players); AddConnection starts each. Null with `error` set when no socket can be had.
  static std::unique_ptr<Transport> Client(size_t peers, const TransportSettings& settings,
                                           std::string* error);
  /// Starts one more connection from this host; its kConnected (or kDisconnected) follows.
  /// 0 with `error` set when the address cannot be read or every place is taken.
  PeerId AddConnection(const std::string& host, uint16_t port, std::string* error);
  ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  /// Queues a packet; false when the peer is gone.
  bool Send(PeerId peer, Channel channel, const Bytes& data);
  /// Graceful close: queued packets go first, then the other side gets `reason`.
  void Disconnect(PeerId peer, uint32_t reason);
  void DisconnectAll(uint32_t reason);
  /// Drops every connection without a word to the other side, as a crash would.
  void ResetAll();
  /// Waits up to `timeoutMs` for traffic, then appends every event that is due.
  void Poll(std::vector<TransportEvent>& out, uint32_t timeoutMs = 0);
  /// Sends everything queued now, without waiting.
  void Flush();
  /// Takes everything that has arrived, without waiting and without a copy of the packets;
  /// what the sink sends meanwhile waits for the next Flush() (or the next Pump() of this host).
  void Pump(TransportSink& sink);
  /// Queues one packet for several peers of this host, with one copy of the bytes shared by
  /// all of them; ids that are not this host's are skipped.
  void SendToMany(const PeerId* peers, size_t count, Channel channel, const uint8_t* data,
                  size_t size);

  uint16_t Port() const;
  /// The host's UDP socket, for a program that waits on many hosts at once (epoll).
  int NativeSocket() const;
  uint64_t BytesIn() const { return bytesIn_; }
  uint64_t BytesOut() const { return bytesOut_; }
  /// UDP datagrams, as of the last Pump or Flush: the kernel's cost is per datagram.
  uint64_t DatagramsIn() const { return datagramsIn_; }
  uint64_t DatagramsOut() const { return datagramsOut_; }
  size_t PeerCount() const { return peers_.size(); }
  /// The first peer (a client's connection), or 0 before it exists.
  PeerId FirstPeer() const { return peers_.empty() ? 0 : peers_.begin()->first; }

 private:
  using Clock = std::chrono::steady_clock;
  struct Delayed {
    Clock::time_point due;
    PeerId peer;
    Channel channel;
    Bytes data;
  };
  struct DelayedEvent {
    Clock::time_point due;
    TransportEvent event;
  };

  Transport(_ENetHost* host, const TransportSettings& settings);
  /// Gives `host` the socket buffers `settings` asks for and takes it over.
  static std::unique_ptr<Transport> Wrap(_ENetHost* host, const TransportSettings& settings);
  static int Intercept(_ENetHost* host, void* event);
  void Service(std::vector<TransportEvent>& out, uint32_t timeoutMs);
  bool Delays() const;
  PeerId NewPeerId();
  void SendNow(PeerId peer, Channel channel, const Bytes& data);
  void Deliver(std::vector<TransportEvent>& out, TransportEvent event);
  void ReleaseDue(std::vector<TransportEvent>& out);
  void CountTraffic();
  Clock::time_point Due(Clock::time_point& lastOfChannel);

  _ENetHost* host_ = nullptr;
  TransportSettings settings_;
  Impairment impairment_;
  std::unordered_map<PeerId, _ENetPeer*> peers_;
  PeerId nextPeerId_ = 1;
  PeerId peerIdStride_ = 1;
  std::deque<Delayed> outgoing_;
  std::deque<DelayedEvent> incoming_;
  Clock::time_point lastOut_[2];
  Clock::time_point lastIn_[2];
  uint64_t bytesIn_ = 0;
  uint64_t bytesOut_ = 0;
  uint64_t datagramsIn_ = 0;
  uint64_t datagramsOut_ = 0;
};

}  // namespace net
