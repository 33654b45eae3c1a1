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

// A creature's frame as the master streams it: its pose, its health and whether it was eaten.
StateFrame CreatureFrame(ViewId id) {
  return StateFrame{id,
                    {Value(Pose{Vec3{-160.f, 9.5f, -20.f}, Quat{0.f, 0.7f, 0.f, 0.71f}}),
                     Value(140), Value(false)},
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

// Four peers in one room, each with its cat; peer 1 streams, and each tick passes its frame on.
// Rate limits are lifted so the loop measures the checks and the forwarding, not the limiter's
// refusal.
void BM_ServerForwardPlayerFrame(benchmark::State& state) {
  RoomServerConfig config;
  config.messagesPerSecond = config.messageBurst = 1e12;
  config.bytesPerSecond = config.byteBurst = 1e15;
  config.framesPerSecond = config.frameBurst = 1e12;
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
  core.Tick(now);
  const uint64_t allocationsBefore = gAllocations.load();
  for (auto _ : state) {
    now += 1e-6;
    core.OnReceived(1, Channel::kState, frame.data(), frame.size(), now);
    core.Tick(now);  // the room's flush: one batch to each of the other three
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
// room-owned creatures streamed by the master, each at `mhz` thousandths of a frame a second
// (10000: a creature on the move; 125: one at rest, which only repeats its last frame every
// 8 s), over eight simulated seconds on the server's 5 ms tick. As in the game, each client
// streams on its own 10 Hz beat: what is due on a beat (its cat, and the master's creatures,
// each on its own share of the beats) leaves in one batch. `flush_ms` is how long the server
// lets a room's frames gather (0: every tick). Counted per second: the frames' bytes as the
// server hands them to ENet, and those bytes with ENet's own share (8 bytes of command per
// packet, 4 bytes of header per datagram, one datagram per tick with anything in it); UDP and
// IP headers are in neither figure.
void BM_DownlinkPerPlayer(benchmark::State& state) {
  const int creatures = static_cast<int>(state.range(0));
  const int64_t creatureMilliHz = state.range(1);
  const int64_t flushMs = state.range(2);
  constexpr int kSeconds = 8;
  constexpr int kTicksPerSecond = 200;
  constexpr int64_t kTicksPerBeat = kTicksPerSecond / 10;
  constexpr size_t kCommandBytes = 8, kDatagramHeaderBytes = 4;
  RoomServerConfig config;
  config.messagesPerSecond = config.messageBurst = 1e12;
  config.bytesPerSecond = config.byteBurst = 1e15;
  config.framesPerSecond = config.frameBurst = 1e12;
  config.streamFlushSeconds = static_cast<double>(flushMs) / 1000.0;
  config.templates.push_back({"Creature", TemplateKind::kRoomObject});
  CountingOutput output;
  RoomServerCore core(config, output);
  auto feed = [&](PeerId peer, const Packet& p, double now, Channel channel = Channel::kReliable) {
    const Bytes b = EncodePacket(p);
    core.OnReceived(peer, channel, b.data(), b.size(), now);
  };
  std::vector<StateFrame> catFrames;
  for (PeerId peer = 1; peer <= 4; ++peer) {
    core.OnConnected(peer, 0.0);
    feed(peer, Hello{kProtocolVersion, "1.0"}, 0.0);
    feed(peer, peer == 1 ? Packet{CreateRoomRequest{4}} : Packet{JoinRandomRequest{}}, 0.0);
    ViewRecord cat;
    cat.id = ViewId{static_cast<uint32_t>(peer) * ViewId::kViewsPerActor, 1};
    cat.templateName = "Player";
    feed(peer, InstantiateRequest{cat}, 0.0);
    catFrames.push_back(PlayerFrame(cat.id));
  }
  std::vector<StateFrame> creatureFrames;
  for (int i = 0; i < creatures; ++i) {
    ViewRecord creature;
    creature.id = ViewId{ViewId::kViewsPerActor + 1 + static_cast<uint32_t>(i), 1};
    creature.templateName = "Creature";
    creature.roomOwned = true;
    feed(1, InstantiateRequest{creature}, 0.0);
    creatureFrames.push_back(CreatureFrame(creature.id));
  }
  // A creature sends on every `beatsPerFrame`-th beat of the master, each on its own phase.
  const int64_t beatsPerFrame = creatureMilliHz > 0 ? 10000 / creatureMilliHz : 0;
  output.watched = 3;  // a player who is not the master
  double payload = 0.0, withEnet = 0.0, datagramsPerSecond = 0.0;
  StateBatch batch;
  Bytes bytes;
  double start = 1.0;  // the server's clock runs on from one repetition to the next
  for (auto _ : state) {
    output.watchedBytes = output.watchedPackets = 0;
    size_t datagrams = 0;
    for (int64_t tick = 0; tick < kSeconds * kTicksPerSecond; ++tick) {
      const double now = start + static_cast<double>(tick) / kTicksPerSecond;
      const size_t before = output.watchedPackets;
      for (PeerId peer = 1; peer <= 4; ++peer) {
        // Each client's beat falls on its own tick.
        const int64_t phased = tick + static_cast<int64_t>(peer) * kTicksPerBeat / 4;
        if (phased % kTicksPerBeat != 0) continue;
        const int64_t beat = phased / kTicksPerBeat;
        batch.frames.clear();
        const StateFrame& cat = catFrames[peer - 1];
        batch.frames.push_back(BatchedFrame{cat.viewId, 0, cat.values});
        for (int i = 0; peer == 1 && beatsPerFrame > 0 && i < creatures; ++i) {
          if ((beat + i * beatsPerFrame / creatures) % beatsPerFrame != 0) continue;
          const StateFrame& f = creatureFrames[static_cast<size_t>(i)];
          batch.frames.push_back(BatchedFrame{f.viewId, 0, f.values});
        }
        EncodePacket(batch, bytes);
        core.OnReceived(peer, Channel::kState, bytes.data(), bytes.size(), now);
      }
      core.Tick(now);
      if (output.watchedPackets != before) ++datagrams;
    }
    start += kSeconds;
    payload = static_cast<double>(output.watchedBytes) / kSeconds;
    withEnet = payload + static_cast<double>(output.watchedPackets * kCommandBytes +
                                             datagrams * kDatagramHeaderBytes) /
                             kSeconds;
    datagramsPerSecond = static_cast<double>(datagrams) / kSeconds;
  }
  state.counters["down_payload_Bps"] = payload;
  state.counters["down_enet_Bps"] = withEnet;
  state.counters["datagrams_per_s"] = datagramsPerSecond;
  state.counters["cat_frame_bytes"] = static_cast<double>(EncodedSize(catFrames[0].values));
  state.counters["creature_frame_bytes"] =
      creatureFrames.empty() ? 0.0 : static_cast<double>(EncodedSize(creatureFrames[0].values));
}
BENCHMARK(BM_DownlinkPerPlayer)
    ->ArgNames({"creatures", "mhz", "flush_ms"})
    ->Args({0, 0, 0})
    ->Args({30, 10000, 0})
    ->Args({30, 5000, 0})
    ->Args({30, 2000, 0})
    ->Args({30, 1000, 0})
    ->Args({30, 125, 0})
    ->Args({0, 0, 50})
    ->Args({30, 1000, 50})
    ->Args({30, 125, 50})
    ->Args({30, 125, 100});

}  // namespace

BENCHMARK_MAIN();
