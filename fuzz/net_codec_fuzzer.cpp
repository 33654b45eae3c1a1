// The room protocol's decoder, the one door for bytes from the network: any bytes give a packet
// or an error value, and a decoded packet encodes to bytes that decode and encode the same way
// again (compared as bytes, so a NaN in a value list counts as itself). The server's reusing
// decoder, fed every input in turn, must agree with a fresh decode each time.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "net/codec.h"

namespace {

[[noreturn]] void Fail(const char* what, net::DecodeError error) {
  std::fprintf(stderr, "net_codec_fuzzer: %s (%s)\n", what, net::DecodeErrorName(error));
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static net::PacketDecoder reusing;
  const net::DecodeResult first = net::DecodePacket(data, size);
  const net::DecodeResult& reused = reusing.Decode(data, size);
  if (reused.error != first.error) Fail("the reusing decoder gave another answer", reused.error);
  if (first.ok() && net::EncodePacket(reused.packet) != net::EncodePacket(first.packet)) {
    Fail("the reusing decoder decoded another packet", reused.error);
  }
  if (!first.ok()) return 0;
  const net::Bytes encoded = net::EncodePacket(first.packet);
  const net::DecodeResult second = net::DecodePacket(encoded.data(), encoded.size());
  if (!second.ok()) Fail("a decoded packet, encoded again, does not decode", second.error);
  if (second.packet.index() != first.packet.index()) Fail("the packet type changed", second.error);
  if (net::EncodePacket(second.packet) != encoded) Fail("the encoding changed", second.error);
  return 0;
}
