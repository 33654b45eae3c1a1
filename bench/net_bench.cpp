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

StateFrame PlayerFrame() {
  // Position, rotation, the two animator speeds and the health bar's value.
  return StateFrame{ViewId{1000, 1},
                    {Value(Vec3{120.5f, 3.25f, -48.75f}), Value(Quat{0.f, 0.38f, 0.f, 0.92f}),
                     Value(0.75f), Value(-0.2f), Value(87.f)},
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
  void Send(PeerId, Channel, const Bytes& data) override { bytes += data.size(); }
  void Disconnect(PeerId, DisconnectReason) override {}
  size_t bytes = 0;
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

}  // namespace

BENCHMARK_MAIN();
