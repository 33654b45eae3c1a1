// The room chat's decoder, on the server for every chat packet a client sends and on the client
// for every batch: any bytes give a packet or nothing, and a decoded packet encodes to bytes that
// decode to the same packet again. The length count of a line never reads past its text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "net/chat_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)net::Utf8Length(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto packet = net::DecodeChatPacket(data, size);
  if (packet && !net::IsChatPacket(data, size)) std::abort();
  if (!packet) return 0;
  const std::vector<uint8_t> encoded = net::EncodeChatPacket(*packet);
  const auto again = net::DecodeChatPacket(encoded.data(), encoded.size());
  if (!again || !(*again == *packet)) {
    std::fprintf(stderr, "chat_codec_fuzzer: a decoded packet does not survive encoding\n");
    std::abort();
  }
  return 0;
}
