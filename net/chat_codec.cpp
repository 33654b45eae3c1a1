/*
 * Translates chat packets to and from msgpack arrays and counts UTF-8 characters. One list of
 * string fields per packet type drives both directions, so the order written is the order read.
 * Decoding peeks at the leading bytes, unpacks the whole tree under limits, then fills the
 * alternative that the type code selects; a mismatch on the way gives no packet. The lines of a
 * batch are handled apart from the field list, as an array of sender and text pairs.
 */
#include <cstring>
#include <exception>
#include <msgpack.hpp>

#include "net/chat_protocol.h"

namespace net {
namespace {

// Grows and copies rather than inserting a range: gcc's optimiser takes the inlined range
// insert for an overflow at -O3.
struct Sink {
  std::vector<uint8_t>* out;
  void write(const char* data, size_t size) {
    // memcpy must not be given a null pointer, even for zero bytes.
    if (size == 0) return;
    const size_t at = out->size();
    out->resize(at + size);
    std::memcpy(out->data() + at, data, size);
  }
};

void PackString(msgpack::packer<Sink>& pk, const std::string& s) {
  // The header carries the count of bytes, not of characters, and must match the body that
  // follows.
  pk.pack_str(static_cast<uint32_t>(s.size()));
  pk.pack_str_body(s.data(), static_cast<uint32_t>(s.size()));
}

bool ReadString(const msgpack::object& o, std::string& out) {
  if (o.type != msgpack::type::STR) return false;
  out.assign(o.via.str.ptr, o.via.str.size);
  return true;
}

// The string fields of each packet, in wire order (a batch adds its lines after them).
template <class T, class F>
void Strings(T& p, F&& f) {
  if constexpr (std::is_same_v<std::remove_const_t<T>, ChatSubscribe>) {
    f(p.channel);
    f(p.name);
  } else if constexpr (std::is_same_v<std::remove_const_t<T>, ChatUnsubscribe>) {
    f(p.channel);
  } else if constexpr (std::is_same_v<std::remove_const_t<T>, ChatPublish>) {
    f(p.channel);
    f(p.text);
  } else if constexpr (std::is_same_v<std::remove_const_t<T>, ChatSubscribed>) {
    f(p.channel);
    f(p.name);
  } else if constexpr (std::is_same_v<std::remove_const_t<T>, ChatRefused>) {
    f(p.channel);
    f(p.reason);
  } else {
    f(p.channel);
  }
}

template <size_t I = 0>
bool DecodeAlternative(size_t index, const msgpack::object_array& items, ChatPacket& out) {
  if constexpr (I < std::variant_size_v<ChatPacket>) {
    if (index != I) return DecodeAlternative<I + 1>(index, items, out);
    auto& p = out.emplace<I>();
    // Item 0 is the type code.
    size_t next = 1;
    bool ok = true;
    Strings(p, [&](std::string& s) {
      // Once ok is false no later item is read, though next still counts on.
      ok = ok && next < items.size && ReadString(items.ptr[next], s);
      ++next;
    });
    if (!ok) return false;
    if constexpr (std::is_same_v<std::variant_alternative_t<I, ChatPacket>, ChatBatch>) {
      if (next >= items.size || items.ptr[next].type != msgpack::type::ARRAY) return false;
      const msgpack::object_array& lines = items.ptr[next].via.array;
      ++next;
      // The unpack limit of 1024 items per array bounds this allocation.
      p.lines.resize(lines.size);
      for (size_t i = 0; i < lines.size; ++i) {
        const msgpack::object& line = lines.ptr[i];
        if (line.type != msgpack::type::ARRAY || line.via.array.size != 2 ||
            !ReadString(line.via.array.ptr[0], p.lines[i].sender) ||
            !ReadString(line.via.array.ptr[1], p.lines[i].text)) {
          return false;
        }
      }
    }
    // Extra items are refused as well: a publish has a code and two strings, so next must end at 3
    // with 3 items.
    return next == items.size;
  } else {
    return false;
  }
}

}  // namespace

bool IsChatPacket(const uint8_t* data, size_t size) {
  if (data == nullptr || size < 2) return false;
  size_t at = 0;
  if ((data[0] & 0xf0) == 0x90) {
    at = 1;  // fixarray
  } else if (data[0] == 0xdc && size >= 4) {
    at = 3;  // array 16
  } else {
    return false;
  }
  if (at >= size) return false;
  // The six codes, 100 to 105, are below 128, so msgpack writes each as a single byte equal to the
  // number.
  const uint8_t type = data[at];
  return type >= kChatTypeBase && type < kChatTypeBase + std::variant_size_v<ChatPacket>;
}

std::optional<ChatPacket> DecodeChatPacket(const uint8_t* data, size_t size, size_t maxBytes) {
  // This check also guarantees a code of at least kChatTypeBase, so the subtraction further down
  // cannot wrap.
  if (!IsChatPacket(data, size) || size > maxBytes) return std::nullopt;
  try {
    // Owns the unpacked tree, which ends with this block; the strings are copied into the packet
    // before that.
    msgpack::zone zone;
    size_t offset = 0;
    // Batches hold a few dozen lines; no maps, binaries or extensions in a chat packet.
    const msgpack::unpack_limit limit(1024, 0, 4096, 0, 0, 3);
    const msgpack::object root = msgpack::unpack(zone, reinterpret_cast<const char*>(data), size,
                                                 offset, nullptr, nullptr, limit);
    if (offset != size || root.type != msgpack::type::ARRAY || root.via.array.size == 0 ||
        root.via.array.ptr[0].type != msgpack::type::POSITIVE_INTEGER) {
      return std::nullopt;
    }
    const uint64_t type = root.via.array.ptr[0].via.u64;
    ChatPacket packet;
    if (!DecodeAlternative(static_cast<size_t>(type - kChatTypeBase), root.via.array, packet)) {
      return std::nullopt;
    }
    return packet;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::vector<uint8_t> EncodeChatPacket(const ChatPacket& packet) {
  std::vector<uint8_t> out;
  Sink sink{&out};
  msgpack::packer<Sink> pk(sink);
  std::visit(
      [&](const auto& p) {
        using T = std::decay_t<decltype(p)>;
        // Starts at 1 for the type code. A batch has one string and its list of lines, which makes
        // 3 items.
        uint32_t fields = 1;
        Strings(p, [&](const std::string&) { ++fields; });
        if constexpr (std::is_same_v<T, ChatBatch>) ++fields;
        pk.pack_array(fields);
        pk.pack_uint32(kChatTypeBase + static_cast<uint32_t>(packet.index()));
        Strings(p, [&](const std::string& s) { PackString(pk, s); });
        if constexpr (std::is_same_v<T, ChatBatch>) {
          pk.pack_array(static_cast<uint32_t>(p.lines.size()));
          for (const ChatLine& line : p.lines) {
            pk.pack_array(2);
            PackString(pk, line.sender);
            PackString(pk, line.text);
          }
        }
      },
      packet);
  return out;
}

// Decodes each character from its lead byte and the continuation bytes, six bits apiece. For 0xc3
// 0xa9 the lead leaves 3, and (3 << 6) | 0x29 is 0xe9: one character from two bytes.
std::optional<size_t> Utf8Length(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<uint8_t>(text[i]);
    size_t extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xe0) == 0xc0) {
      extra = 1;
      cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
      extra = 2;
      cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return std::nullopt;
    }
    // The last byte's index must lie inside the text: a three-byte lead at 0 in a text of 2 bytes
    // gives 2 >= 2.
    if (i + extra >= text.size()) return std::nullopt;  // cut off
    for (size_t k = 1; k <= extra; ++k) {
      const auto d = static_cast<uint8_t>(text[i + k]);
      if ((d & 0xc0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (d & 0x3f);
    }
    // Overlong forms, surrogates and values past the last code point are not UTF-8.
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // 0xc0 0x80 decodes to 0, below the minimum of 0x80 for two bytes, and is refused here.
    if (cp < kMin[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return std::nullopt;
    i += extra + 1;
    ++count;
  }
  return count;
}

}  // namespace net
