// The room protocol's hot paths: a player's stream frame and a damage message through the
// codec, and the server's cost to check and forward one frame to the rest of a 4-player room.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "net/codec.h"
#include "net/room_server_core.h"

// Every heap allocation of the program, so a benchmark can say how many its loop makes.
std::atomic<uint64_t> gAllocations{0};

[[gnu::noinline]] void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace net;

StateFrame PlayerFrame(ViewId id = ViewId{1000, 1}) {
  // The game's frame: the pose, the two animator speeds in hundredths and the health.
  return StateFrame{id,
                    {Value(Pose{Vec3{120.5f, 3.25f, -48.75f}, Quat{0.f, 0.38f, 0.f, 0.92f}}),
                     Value(75), Value(-20), Value(87)},
                    0,
                    0};
}

// A creature's frame as the master streams it: its pose, its behaviour state and its health.
StateFrame CreatureFrame(ViewId id) {
  return StateFrame{
      id,
      {Value(Pose{Vec3{-160.f, 9.5f, -20.f}, Quat{0.f, 0.7f, 0.f, 0.71f}}), Value(2), Value(140)},
      0,
      0};
}

void BM_PlayerStateFrameEncodeDecode(benchmark::State& state) {
  const Packet frame = PlayerFrame();
  Bytes bytes;
  for (auto _ : state) {
    EncodePacket(frame, bytes);
    DecodeResult r = DecodePacket(bytes.data(), bytes.size());
    benchmark::DoNotOptimize(r);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PlayerStateFrameEncodeDecode);

void BM_DoDamageEncodeDecode(benchmark::State& state) {
  const Packet message = NamedMessage{
      ViewId{2000, 1}, "DoDamage", MessageTarget::kAllViaServer, {Value(7), Value(1000)}, 0};
  Bytes bytes;
  for (auto _ : state) {
    EncodePacket(message, bytes);
    DecodeResult r = DecodePacket(bytes.data(), bytes.size());
    benchmark::DoNotOptimize(r);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DoDamageEncodeDecode);

class CountingOutput final : public ServerOutput {
 public:
  void Send(PeerId peer, Channel, const Bytes& data) override {
    bytes += data.size();
    if (peer == watched) {
      watchedBytes += data.size();
      ++watchedPackets;
    }
  }
  void Disconnect(PeerId, DisconnectReason) override {}
  size_t bytes = 0;
  PeerId watched = 0;
  size_t watchedBytes = 0;
  size_t watchedPackets = 0;
};

// Four peers in one room, each with its cat; peer 1 streams. Rate limits are lifted so the
// loop measures the checks and the forwarding, not the limiter's refusal.
void BM_ServerForwardPlayerFrame(benchmark::State& state) {
  RoomServerConfig config;
  config.messagesPerSecond = config.messageBurst = 1e12;
  config.bytesPerSecond = config.byteBurst = 1e15;
  CountingOutput output;
  RoomServerCore core(config, output);
  auto feed = [&](PeerId peer, const Packet& p, Channel channel = Channel::kReliable) {
    const Bytes b = EncodePacket(p);
    core.OnReceived(peer, channel, b.data(), b.size(), 0.0);
  };
  for (PeerId peer = 1; peer <= 4; ++peer) {
    core.OnConnected(peer, 0.0);
    feed(peer, Hello{kProtocolVersion, "1.0"});
    if (peer == 1) {
      feed(peer, CreateRoomRequest{4});
    } else {
      feed(peer, JoinRandomRequest{});
    }
    ViewRecord cat;
    cat.id = ViewId{static_cast<uint32_t>(peer) * ViewId::kViewsPerActor, 1};
    cat.templateName = "Player";
    feed(peer, InstantiateRequest{cat});
  }
  const Bytes frame = EncodePacket(PlayerFrame());
  const uint64_t before = core.stats().forwardedFrames;
  double now = 0.0;
  core.OnReceived(1, Channel::kState, frame.data(), frame.size(), now);  // storage for the rest
  const uint64_t allocationsBefore = gAllocations.load();
  for (auto _ : state) {
    now += 1e-6;
    core.OnReceived(1, Channel::kState, frame.data(), frame.size(), now);
  }
  const uint64_t allocations = gAllocations.load() - allocationsBefore;
  if (core.stats().forwardedFrames - before != static_cast<uint64_t>(state.iterations()) + 1) {
    state.SkipWithError("frames were not forwarded");
  }
  state.counters["copies"] = 3;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ServerForwardPlayerFrame);

// The downlink of one player in a full room: three room-mates' cats at 10 Hz and `creatures`
// room-owned creatures streamed by the master at `hz`, over one simulated second on a 5 ms send
// tick. Counted: the frames' bytes as the server hands them to ENet, and those bytes with ENet's
// own share (8 bytes of command per packet, 4 bytes of header per datagram, one datagram per
// tick with anything in it); UDP and IP headers are not in either figure.
void BM_DownlinkPerPlayer(benchmark::State& state) {
  const int creatures = static_cast<int>(state.range(0));
  const int creatureHz = static_cast<int>(state.range(1));
  constexpr int kTicksPerSecond = 200;
  constexpr size_t kCommandBytes = 8, kDatagramHeaderBytes = 4;
  RoomServerConfig config;
  config.messagesPerSecond = config.messageBurst = 1e12;
  config.bytesPerSecond = config.byteBurst = 1e15;
  config.templates.push_back({"Creature", TemplateKind::kRoomObject});
  CountingOutput output;
  RoomServerCore core(config, output);
  auto feed = [&](PeerId peer, const Packet& p, double now, Channel channel = Channel::kReliable) {
    const Bytes b = EncodePacket(p);
    core.OnReceived(peer, channel, b.data(), b.size(), now);
  };
  std::vector<Bytes> catFrames;
  for (PeerId peer = 1; peer <= 4; ++peer) {
    core.OnConnected(peer, 0.0);
    feed(peer, Hello{kProtocolVersion, "1.0"}, 0.0);
    feed(peer, peer == 1 ? Packet{CreateRoomRequest{4}} : Packet{JoinRandomRequest{}}, 0.0);
    ViewRecord cat;
    cat.id = ViewId{static_cast<uint32_t>(peer) * ViewId::kViewsPerActor, 1};
    cat.templateName = "Player";
    feed(peer, InstantiateRequest{cat}, 0.0);
    catFrames.push_back(EncodePacket(PlayerFrame(cat.id)));
  }
  std::vector<Bytes> creatureFrames;
  for (int i = 0; i < creatures; ++i) {
    ViewRecord creature;
    creature.id = ViewId{ViewId::kViewsPerActor + 1 + static_cast<uint32_t>(i), 1};
    creature.templateName = "Creature";
    creature.roomOwned = true;
    feed(1, InstantiateRequest{creature}, 0.0);
    creatureFrames.push_back(EncodePacket(CreatureFrame(creature.id)));
  }
  output.watched = 3;  // a player who is not the master
  double payload = 0.0, withEnet = 0.0;
  for (auto _ : state) {
    output.watchedBytes = output.watchedPackets = 0;
    size_t datagrams = 0;
    for (int tick = 0; tick < kTicksPerSecond; ++tick) {
      const double now = 1.0 + tick / static_cast<double>(kTicksPerSecond);
      const size_t before = output.watchedPackets;
      // Each cat on its own phase of the 100 ms period; the master sends its creatures together.
      for (PeerId peer = 1; peer <= 4; ++peer) {
        if (tick % 20 == static_cast<int>(peer) * 5 % 20) {
          const Bytes& f = catFrames[peer - 1];
          core.OnReceived(peer, Channel::kState, f.data(), f.size(), now);
        }
      }
      if (creatureHz > 0 && tick % (kTicksPerSecond / creatureHz) == 2) {
        for (const Bytes& f : creatureFrames) {
          core.OnReceived(1, Channel::kState, f.data(), f.size(), now);
        }
      }
      if (output.watchedPackets != before) ++datagrams;
    }
    payload = static_cast<double>(output.watchedBytes);
    withEnet = payload + static_cast<double>(output.watchedPackets * kCommandBytes +
                                             datagrams * kDatagramHeaderBytes);
  }
  state.counters["down_payload_Bps"] = payload;
  state.counters["down_enet_Bps"] = withEnet;
  state.counters["cat_frame_bytes"] = static_cast<double>(catFrames[0].size());
  state.counters["creature_frame_bytes"] =
      creatureFrames.empty() ? 0.0 : static_cast<double>(creatureFrames[0].size());
}
BENCHMARK(BM_DownlinkPerPlayer)
    ->ArgNames({"creatures", "hz"})
    ->Args({0, 0})
    ->Args({30, 10})
    ->Args({30, 5})
    ->Args({30, 2})
    ->Args({30, 1});

}  // namespace

BENCHMARK_MAIN();
