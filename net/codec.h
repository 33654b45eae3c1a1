#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "net/packet.h"

namespace net {

using Bytes = std::vector<uint8_t>;

enum class DecodeError : uint8_t {
  kNone = 0,
  kEmpty,          // no bytes at all
  kTooLarge,       // longer than the caller's limit
  kMalformed,      // not one well-formed msgpack object, or over a structural limit
  kTrailingBytes,  // bytes after the packet
  kUnknownType,    // a type code no packet has
  kBadShape,       // a field missing, of the wrong type or out of range
};
const char* DecodeErrorName(DecodeError error);

struct DecodeResult {
  Packet packet;
  DecodeError error = DecodeError::kNone;
  bool ok() const { return error == DecodeError::kNone; }
};

/// Structural limits of the decoder; each msgpack array header reserves memory for its
/// elements before they are read, so the byte limit also bounds what a packet can allocate.
struct DecodeLimits {
  size_t maxBytes = 64 * 1024;
  size_t maxArray = 256;
  size_t maxString = 4096;
  size_t maxDepth = 6;  // nesting of value arrays inside a packet
};

/// The one entry point for untrusted bytes: never throws, never reads past `size`, and gives
/// an error value for anything that is not exactly one packet.
DecodeResult DecodePacket(const uint8_t* data, size_t size, const DecodeLimits& limits = {});

/// DecodePacket with its storage kept from one call to the next: the parsed object tree, and the
/// packet's strings and lists when the same kind of packet comes again. A stream of like
/// packets (the server's stream frames) then decodes without allocating. The result is valid
/// until the next call; its packet holds junk after an error.
class PacketDecoder {
 public:
  PacketDecoder();
  ~PacketDecoder();
  PacketDecoder(const PacketDecoder&) = delete;
  PacketDecoder& operator=(const PacketDecoder&) = delete;

  DecodeResult& Decode(const uint8_t* data, size_t size, const DecodeLimits& limits = {});

 private:
  struct Storage;
  std::unique_ptr<Storage> storage_;
  DecodeResult result_;
};

/// Appends the packet's encoding to `out` (cleared first).
void EncodePacket(const Packet& packet, Bytes& out);
/// The same for the forwarding path's packets, without copying them into a Packet first.
void EncodePacket(const StateFrame& frame, Bytes& out);
void EncodePacket(const NamedMessage& message, Bytes& out);
void EncodePacket(const StateBatch& batch, Bytes& out);
/// A StateBatch of the given frames, without copying them into one.
void EncodeStateBatch(uint32_t roomId, const BatchedFrame* const* frames, size_t count, Bytes& out);
Bytes EncodePacket(const Packet& packet);

/// Bytes a value list takes on the wire; the server caps instantiation data by this.
size_t EncodedSize(const ValueList& values);
/// The same, encoding into `scratch` (cleared first) so a caller that keeps it never allocates.
size_t EncodedSize(const ValueList& values, Bytes& scratch);

}  // namespace net
