/*
 * Encodes and decodes the room protocol's packets as msgpack arrays whose first item is the
 * packet's index in the variant. One field list per packet type serves the writer, the reader and
 * the counter that sizes the outer array. Decoding takes two passes: a parser builds a tree of
 * objects in a pool, with strings pointing into the input, then a reader checks types and ranges
 * while it copies the values into the packet. Input and pool must therefore stay unchanged until
 * the reader is done. A decoder that keeps its pool and result between calls reuses their storage.
 */
#include "net/codec.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <msgpack.hpp>

#include "net/pose_codec.h"

namespace net {

namespace {

// These type numbers are part of the wire format, shared by the writer and the reader below;
// changing one breaks the exchange with a peer that still uses the old number.
constexpr int8_t kExtVector3 = 1;
constexpr int8_t kExtQuaternion = 2;
constexpr int8_t kExtPose = 3;  // body in the form of net/pose_codec.h

// msgpack's packer writes through any type with write(const char*, size_t).
struct ByteSink {
  Bytes* out;
  void write(const char* data, size_t size) {
    // memcpy must not be given a null pointer, even for zero bytes.
    if (size == 0) return;
    const size_t at = out->size();
    out->resize(at + size);
    std::memcpy(out->data() + at, data, size);
  }
};

// Shifting instead of copying puts the low byte first whatever the machine's own order. 1.0f has
// the bits 0x3f800000 and becomes 00 00 80 3f.
void PutFloatLE(uint8_t* dst, float v) {
  const uint32_t bits = std::bit_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) dst[i] = static_cast<uint8_t>(bits >> (8 * i));
}

float GetFloatLE(const char* src) {
  uint32_t bits = 0;
  // The cast to uint8_t comes first because a negative char would be sign-extended and set all the
  // higher bits.
  for (int i = 0; i < 4; ++i) bits |= uint32_t{static_cast<uint8_t>(src[i])} << (8 * i);
  return std::bit_cast<float>(bits);
}

// Appends msgpack items to a byte buffer, with one overload per field type so that Fields can call
// it like a function. It does not check counts: the caller announces the number of items with
// Array first and must then write exactly that many.
class Writer {
 public:
  explicit Writer(Bytes& out) : sink_{&out}, pk_(sink_) {}

  void Array(uint32_t n) { pk_.pack_array(n); }
  // msgpack picks the shortest form for the value, so 5 takes one byte whatever the field's width.
  // The reader therefore accepts integers of each width and checks the range itself.
  void operator()(uint32_t v) { pk_.pack_uint32(v); }
  void operator()(int32_t v) { pk_.pack_int32(v); }
  void operator()(uint8_t v) { pk_.pack_uint8(v); }
  void operator()(uint16_t v) { pk_.pack_uint16(v); }
  void operator()(bool v) { v ? pk_.pack_true() : pk_.pack_false(); }
  // msgpack's pack_float writes integral values as integers; a float stays a float here.
  void operator()(float v) {
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    // 0xca announces a 32-bit float, whose bytes msgpack wants high byte first, unlike the ext
    // bodies below: 1.0f goes out as ca 3f 80 00 00.
    const char buf[5] = {static_cast<char>(0xca), static_cast<char>(bits >> 24),
                         static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
                         static_cast<char>(bits)};
    sink_.write(buf, sizeof(buf));
  }
  void operator()(const std::string& v) {
    pk_.pack_str(static_cast<uint32_t>(v.size()));
    pk_.pack_str_body(v.data(), static_cast<uint32_t>(v.size()));
  }
  void operator()(MessageTarget v) { pk_.pack_uint8(static_cast<uint8_t>(v)); }
  void operator()(const ViewId& v) {
    (*this)(v.index);
    (*this)(v.generation);
  }
  void operator()(const Vec3& v) {
    uint8_t body[12];
    PutFloatLE(body, v.x);
    PutFloatLE(body + 4, v.y);
    PutFloatLE(body + 8, v.z);
    pk_.pack_ext(sizeof(body), kExtVector3);
    pk_.pack_ext_body(reinterpret_cast<const char*>(body), sizeof(body));
  }
  void operator()(const Quat& v) {
    uint8_t body[16];
    PutFloatLE(body, v.x);
    PutFloatLE(body + 4, v.y);
    PutFloatLE(body + 8, v.z);
    PutFloatLE(body + 12, v.w);
    pk_.pack_ext(sizeof(body), kExtQuaternion);
    pk_.pack_ext_body(reinterpret_cast<const char*>(body), sizeof(body));
  }
  void operator()(const Pose& v) {
    uint8_t body[kPoseWithVelocityBytes];
    // The ext header carries the size EncodePose returns, not the size of the buffer.
    const size_t size = EncodePose(v, body);
    pk_.pack_ext(size, kExtPose);
    pk_.pack_ext_body(reinterpret_cast<const char*>(body), static_cast<uint32_t>(size));
  }
  // Writes no tag for the kind: the msgpack type alone tells the reader what it was. This is why a
  // float must not shrink to an integer, or 2.0 would come back as an int.
  void operator()(const Value& v) {
    switch (v.kind()) {
      case ValueKind::kInt:
        return (*this)(v.AsInt());
      case ValueKind::kFloat:
        return (*this)(v.AsFloat());
      case ValueKind::kBool:
        return (*this)(v.AsBool());
      case ValueKind::kString:
        return (*this)(v.AsString());
      case ValueKind::kVector3:
        return (*this)(v.AsVector3());
      case ValueKind::kQuaternion:
        return (*this)(v.AsQuaternion());
      case ValueKind::kArray:
        return (*this)(v.AsArray());
      case ValueKind::kPose:
        return (*this)(*v.PoseIf());
    }
  }
  template <class T>
  void operator()(const std::vector<T>& list) {
    pk_.pack_array(static_cast<uint32_t>(list.size()));
    for (const T& item : list) (*this)(item);
  }
  void operator()(const ViewRecord& v);
  void operator()(const std::vector<BatchedFrame>& frames);
  void Frame(const BatchedFrame& frame, int64_t& previousIndex);

 private:
  // The packer writes through a reference to this member, so it is declared first and outlives
  // pk_.
  ByteSink sink_;
  msgpack::packer<ByteSink> pk_;
};

// Reads the fields of one msgpack array in order; the first mismatch marks the whole read bad
// and every later read is a no-op.
class Reader {
 public:
  // Wraps one array without copying it. Reading begins at item first, which skips a type code
  // already handled, and depth says how deep this array lies, for the nesting limit on value
  // lists. The limits are held by reference and must outlive the reader.
  Reader(const msgpack::object& array, size_t first, const DecodeLimits& limits, size_t depth)
      : limits_(limits), depth_(depth) {
    if (array.type != msgpack::type::ARRAY) {
      ok_ = false;
      return;
    }
    items_ = array.via.array.ptr;
    size_ = array.via.array.size;
    next_ = first;
  }

  bool ok() const { return ok_; }
  // Tested along with ok() after the last field, so an array with items to spare is refused just
  // like one that is too short.
  bool AtEnd() const { return next_ == size_; }

  void operator()(uint32_t& v) {
    const msgpack::object* o = Next();
    if (!o) return;
    // The parser stores non-negative numbers as positive integers whatever their wire form, so a
    // negative one fails by its type.
    if (o->type != msgpack::type::POSITIVE_INTEGER ||
        o->via.u64 > std::numeric_limits<uint32_t>::max()) {
      return Fail();
    }
    v = static_cast<uint32_t>(o->via.u64);
  }
  void operator()(int32_t& v) {
    const msgpack::object* o = Next();
    if (o && !ReadInt(*o, v)) Fail();
  }
  void operator()(uint8_t& v) {
    uint32_t wide = 0;
    (*this)(wide);
    // If the wide read failed, wide is still 0 and passes this test; the failure is already noted
    // in ok_, so the 0 stored in v does not count.
    if (wide > 255) return Fail();
    v = static_cast<uint8_t>(wide);
  }
  void operator()(uint16_t& v) {
    uint32_t wide = 0;
    (*this)(wide);
    if (wide > 65535) return Fail();
    v = static_cast<uint16_t>(wide);
  }
  void operator()(bool& v) {
    const msgpack::object* o = Next();
    if (!o) return;
    if (o->type != msgpack::type::BOOLEAN) return Fail();
    v = o->via.boolean;
  }
  void operator()(std::string& v) {
    const msgpack::object* o = Next();
    if (!o) return;
    if (o->type != msgpack::type::STR) return Fail();
    v.assign(o->via.str.ptr, o->via.str.size);
  }
  void operator()(MessageTarget& v) {
    uint8_t raw = 0;
    (*this)(raw);
    // Refused before the cast, so no number above kAllViaServer becomes a target.
    if (raw > static_cast<uint8_t>(MessageTarget::kAllViaServer)) return Fail();
    v = static_cast<MessageTarget>(raw);
  }
  void operator()(ViewId& v) {
    (*this)(v.index);
    (*this)(v.generation);
  }
  void operator()(Vec3& v) {
    const msgpack::object* o = Next();
    if (o && !ReadVector3(*o, v)) Fail();
  }
  void operator()(Quat& v) {
    const msgpack::object* o = Next();
    if (o && !ReadQuaternion(*o, v)) Fail();
  }
  void operator()(ValueList& list) {
    const msgpack::object* o = Next();
    // A list field lies one level below the array this reader walks.
    if (o && !ReadValueList(*o, list, depth_ + 1)) Fail();
  }
  void operator()(std::vector<int32_t>& list) {
    const msgpack::object* o = Next();
    if (!o) return;
    if (o->type != msgpack::type::ARRAY) return Fail();
    // The parser has already held the size to maxArray and to the bytes that were left, so a short
    // packet cannot force a large allocation here.
    list.resize(o->via.array.size);
    for (uint32_t i = 0; i < o->via.array.size; ++i) {
      if (!ReadInt(o->via.array.ptr[i], list[i])) return Fail();
    }
  }
  void operator()(std::vector<ViewRecord>& list);
  void operator()(ViewRecord& v);
  void operator()(std::vector<BatchedFrame>& frames);

 private:
  // Gives the next item, or null once something has failed; running out of items is itself a
  // failure. Callers test the pointer before use, which is what turns the later reads into no-ops.
  const msgpack::object* Next() {
    if (!ok_) return nullptr;
    if (next_ >= size_) {
      Fail();
      return nullptr;
    }
    return &items_[next_++];
  }
  void Fail() { ok_ = false; }

  static bool ReadInt(const msgpack::object& o, int32_t& v) {
    if (o.type == msgpack::type::POSITIVE_INTEGER) {
      // 2147483648 is refused here instead of wrapping to a negative number.
      if (o.via.u64 > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
      v = static_cast<int32_t>(o.via.u64);
      return true;
    }
    if (o.type == msgpack::type::NEGATIVE_INTEGER) {
      if (o.via.i64 < std::numeric_limits<int32_t>::min()) return false;
      v = static_cast<int32_t>(o.via.i64);
      return true;
    }
    return false;
  }
  // Non-finite floats are refused: every distance and damage check downstream must compare.
  static bool ReadFloats(const msgpack::object& o, int8_t type, uint32_t count, float* out) {
    // The ext size leaves out the type byte, so a vector must be exactly 12 and a quaternion
    // exactly 16.
    if (o.type != msgpack::type::EXT || o.via.ext.type() != type || o.via.ext.size != count * 4) {
      return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
      out[i] = GetFloatLE(o.via.ext.data() + 4 * i);
      if (!std::isfinite(out[i])) return false;
    }
    return true;
  }
  static bool ReadVector3(const msgpack::object& o, Vec3& v) {
    float f[3];
    if (!ReadFloats(o, kExtVector3, 3, f)) return false;
    v = Vec3{f[0], f[1], f[2]};
    return true;
  }
  static bool ReadQuaternion(const msgpack::object& o, Quat& v) {
    float f[4];
    if (!ReadFloats(o, kExtQuaternion, 4, f)) return false;
    v = Quat{f[0], f[1], f[2], f[3]};
    return true;
  }
  // Takes the kind from the msgpack type. Nil, binary and map objects reach the default and fail,
  // so the parser may let them through and the refusal still happens here.
  bool ReadValue(const msgpack::object& o, Value& v, size_t depth) {
    switch (o.type) {
      case msgpack::type::POSITIVE_INTEGER:
      case msgpack::type::NEGATIVE_INTEGER: {
        int32_t i = 0;
        if (!ReadInt(o, i)) return false;
        v = Value(i);
        return true;
      }
      case msgpack::type::FLOAT32:
      case msgpack::type::FLOAT64: {
        // via.f64 holds the number for both float widths. The range test must precede the cast,
        // because converting a double too large for a float is undefined.
        if (!std::isfinite(o.via.f64) || std::fabs(o.via.f64) > std::numeric_limits<float>::max()) {
          return false;
        }
        v = Value(static_cast<float>(o.via.f64));
        return true;
      }
      case msgpack::type::BOOLEAN:
        v = Value(o.via.boolean);
        return true;
      case msgpack::type::STR:
        v = Value(std::string(o.via.str.ptr, o.via.str.size));
        return true;
      case msgpack::type::EXT: {
        // The three forms are tried in turn, and the ext type separates them: a vector refused for
        // an infinite number matches neither of the later types, so the whole value fails.
        Vec3 p;
        if (ReadVector3(o, p)) {
          v = Value(p);
          return true;
        }
        Quat q;
        if (ReadQuaternion(o, q)) {
          v = Value(q);
          return true;
        }
        Pose pose;
        if (o.via.ext.type() == kExtPose &&
            DecodePose(reinterpret_cast<const uint8_t*>(o.via.ext.data()), o.via.ext.size, pose)) {
          v = Value(pose);
          return true;
        }
        return false;
      }
      case msgpack::type::ARRAY: {
        ValueList list;
        if (!ReadValueList(o, list, depth + 1)) return false;
        v = Value(std::move(list));
        return true;
      }
      default:
        return false;
    }
  }
  bool ReadValueList(const msgpack::object& o, ValueList& list, size_t depth) {
    // A list that is a field of the packet itself arrives with depth 1 and a list inside it with
    // 2. Inside a view record the reader is already one level down, so its lists start at 2.
    if (o.type != msgpack::type::ARRAY || depth > limits_.maxDepth) return false;
    // Emptied first so that each slot starts as a default Value rather than one left from an
    // earlier decode; the vector keeps its capacity.
    list.clear();
    list.resize(o.via.array.size);
    for (uint32_t i = 0; i < o.via.array.size; ++i) {
      if (!ReadValue(o.via.array.ptr[i], list[i], depth)) return false;
    }
    return true;
  }

  const DecodeLimits& limits_;
  size_t depth_;
  const msgpack::object* items_ = nullptr;
  size_t size_ = 0;
  size_t next_ = 0;
  bool ok_ = true;
};

// The fields of each packet in wire order; one list serves both the writer and the reader.
template <class IO, class R>
void Fields(IO& io, R& v) {
  using T = std::remove_const_t<R>;
  // The writer comes with a const packet and the reader with a mutable one. The cast lets both
  // share the list, and the writer's overloads only read.
  auto& m = const_cast<T&>(v);
  (void)m;  // empty packets have no fields
  // Adding, removing or swapping a call below changes the wire format for writing and reading
  // alike. The counts follow by themselves, except for the batch, which is sized by hand.
  if constexpr (std::is_same_v<T, Hello>) {
    io(m.protocolVersion);
    io(m.gameVersion);
  } else if constexpr (std::is_same_v<T, CreateRoomRequest>) {
    io(m.maxPlayers);
    io(m.placed);
  } else if constexpr (std::is_same_v<T, SetRoomOpenRequest> ||
                       std::is_same_v<T, RoomOpenChanged>) {
    io(m.isOpen);
  } else if constexpr (std::is_same_v<T, InstantiateRequest> || std::is_same_v<T, ViewCreated>) {
    io(m.view);
  } else if constexpr (std::is_same_v<T, DestroyRequest> || std::is_same_v<T, OwnershipRequest> ||
                       std::is_same_v<T, ViewDestroyed>) {
    io(m.viewId);
  } else if constexpr (std::is_same_v<T, RoomJoined>) {
    io(m.roomId);
    io(m.name);
    io(m.maxPlayers);
    io(m.isOpen);
    io(m.localActor);
    io(m.masterActor);
    io(m.actors);
    io(m.views);
  } else if constexpr (std::is_same_v<T, CreateRoomFailed>) {
    io(m.reason);
  } else if constexpr (std::is_same_v<T, JoinRoomRequest>) {
    io(m.name);
  } else if constexpr (std::is_same_v<T, Redirect>) {
    io(m.host);
    io(m.port);
    io(m.roomName);
  } else if constexpr (std::is_same_v<T, PlayerEntered>) {
    io(m.actor);
  } else if constexpr (std::is_same_v<T, PlayerLeft>) {
    io(m.actor);
    io(m.masterActor);
  } else if constexpr (std::is_same_v<T, OwnershipChanged>) {
    io(m.viewId);
    io(m.owner);
  } else if constexpr (std::is_same_v<T, NamedMessage>) {
    io(m.viewId);
    io(m.name);
    io(m.target);
    io(m.args);
    io(m.sender);
  } else if constexpr (std::is_same_v<T, StateFrame>) {
    io(m.viewId);
    io(m.values);
    io(m.sender);
    io(m.roomId);
  } else if constexpr (std::is_same_v<T, StateBatch>) {
    io(m.roomId);
    io(m.frames);
  } else if constexpr (std::is_same_v<T, ViewRecord>) {
    io(m.id);
    io(m.templateName);
    io(m.position);
    io(m.rotation);
    io(m.group);
    io(m.data);
    io(m.roomOwned);
    io(m.owner);
    io(m.hasState);
    io(m.state);
  }
}

// Field counts, so the writer can size the outer array.
struct Counter {
  uint32_t n = 0;
  template <class T>
  void operator()(const T&) {
    ++n;
  }
  // A view id is written as two items of the surrounding array, index and generation, not as an
  // array of its own.
  void operator()(const ViewId&) { n += 2; }
};

// Runs the field list over a default-made packet. The count depends on the field types, not on the
// contents, so empty strings and lists in the probe do no harm. Hello has two fields and gives 2;
// its outer array then has 3 items with the type code.
template <class T>
uint32_t FieldCount() {
  Counter c;
  T probe{};
  Fields(c, probe);
  return c.n;
}

// A record gets its own array header, so it is one item to whatever holds it, unlike a view id.
void Writer::operator()(const ViewRecord& v) {
  Array(FieldCount<ViewRecord>());
  Fields(*this, v);
}

void Reader::operator()(ViewRecord& v) {
  const msgpack::object* o = Next();
  if (!o) return;
  // A nested record has no type code, so reading begins at item 0. The inner reader has its own ok
  // flag, and its failure must be passed on by hand.
  Reader inner(*o, 0, limits_, depth_ + 1);
  Fields(inner, v);
  if (!inner.ok() || !inner.AtEnd()) Fail();
}

void Reader::operator()(std::vector<ViewRecord>& list) {
  const msgpack::object* o = Next();
  if (!o) return;
  if (o->type != msgpack::type::ARRAY) return Fail();
  list.resize(o->via.array.size);
  // Treats the elements as the fields of one array, at the same depth; each record then opens its
  // own reader one level deeper. The list was sized from the array, so no items can be left over.
  Reader items(*o, 0, limits_, depth_);
  for (auto& v : list) items(v);
  if (!items.ok()) Fail();
}

// A batch's frames are the rest of the packet's own list, four items each: index step,
// generation, sender, values. The first step is from index 0.
void Writer::Frame(const BatchedFrame& f, int64_t& previous) {
  // Small steps pack into a single byte: the indices 40, 41, 45 go out as 40, 1, 4. The difference
  // is taken in 64 bits because it can be negative or too large for 32.
  pk_.pack_int64(static_cast<int64_t>(f.viewId.index) - previous);
  previous = f.viewId.index;
  (*this)(f.viewId.generation);
  (*this)(f.sender);
  (*this)(f.values);
}

void Writer::operator()(const std::vector<BatchedFrame>& frames) {
  int64_t previous = 0;
  for (const BatchedFrame& f : frames) Frame(f, previous);
}

void Reader::operator()(std::vector<BatchedFrame>& frames) {
  if (!ok_) return;
  // DecodeInto starts this reader at 1 in an array that has at least its type code, and Next stops
  // at size_, so the subtraction cannot wrap.
  const size_t items = size_ - next_;
  // 8 items left make two frames; 7 cannot be whole frames.
  if (items % 4 != 0) return Fail();
  frames.resize(items / 4);  // kept frames keep their values' storage
  int64_t index = 0;
  for (BatchedFrame& f : frames) {
    const msgpack::object* step = Next();
    if (!step) return;
    if (step->type == msgpack::type::POSITIVE_INTEGER) {
      // Bounding the step keeps the sum from overflowing before it is checked. A negative step
      // needs no such bound, since index is not negative when it is added.
      if (step->via.u64 > std::numeric_limits<uint32_t>::max()) return Fail();
      index += static_cast<int64_t>(step->via.u64);
    } else if (step->type == msgpack::type::NEGATIVE_INTEGER) {
      index += step->via.i64;
    } else {
      return Fail();
    }
    // Checked after each step, not just at the end, so a running index that dips below 0 and comes
    // back is refused too.
    if (index < 0 || index > std::numeric_limits<uint32_t>::max()) return Fail();
    f.viewId.index = static_cast<uint32_t>(index);
    (*this)(f.viewId.generation);
    (*this)(f.sender);
    (*this)(f.values);
    if (!ok_) return;
  }
}

// Decodes into `out` in place when it already holds that alternative, so a decoder that is
// handed the same kind of packet again reuses its strings' and lists' storage.
template <size_t I = 0>
bool DecodeAlternative(size_t type, Reader& reader, Packet& out) {
  if constexpr (I < std::variant_size_v<Packet>) {
    if (type != I) return DecodeAlternative<I + 1>(type, reader, out);
    if (out.index() != I) out.emplace<I>();
    Fields(reader, std::get<I>(out));
    return reader.ok() && reader.AtEnd();
  } else {
    return false;
  }
}

}  // namespace

const char* DecodeErrorName(DecodeError error) {
  switch (error) {
    case DecodeError::kNone:
      return "none";
    case DecodeError::kEmpty:
      return "empty";
    case DecodeError::kTooLarge:
      return "too large";
    case DecodeError::kMalformed:
      return "malformed";
    case DecodeError::kTrailingBytes:
      return "trailing bytes";
    case DecodeError::kUnknownType:
      return "unknown type";
    case DecodeError::kBadShape:
      return "bad shape";
  }
  return "?";
}

namespace {

// A msgpack reader that builds the object tree in a caller's pool of objects instead of a zone:
// strings and ext bodies point into the input, and every object takes one slot. An object is at
// least one byte long, so a pool with one slot per input byte always suffices, and a decoder that
// keeps its pool parses without allocating. Over any limit, or short, the parse fails.
class TreeParser {
 public:
  TreeParser(const uint8_t* data, size_t size, const DecodeLimits& limits,
             std::vector<msgpack::object>& pool)
      : data_(data), size_(size), limits_(limits), pool_(pool) {
    // The pool grows only here, never during the parse, because arrays already built point into it
    // and a resize could move them. It is not shrunk, so a decoder settles at the size of its
    // largest packet.
    if (pool_.size() < size) pool_.resize(size);
  }

  // Parses one object from the start; false when it is not one whole object within the limits.
  bool ParseRoot(msgpack::object& root, size_t& consumed) {
    // Depth 1 is the packet's own array. The root lives with the caller and takes no slot in the
    // pool.
    if (!Parse(root, 1)) return false;
    consumed = at_;
    return true;
  }

 private:
  bool Take(size_t n, const uint8_t*& p) {
    // Written as a subtraction because at_ + n could overflow; at_ never passes size_, so the
    // difference cannot wrap.
    if (size_ - at_ < n) return false;
    p = data_ + at_;
    at_ += n;
    return true;
  }
  bool Uint(size_t bytes, uint64_t& v) {
    const uint8_t* p = nullptr;
    if (!Take(bytes, p)) return false;
    v = 0;
    // High byte first: 0x01 0x2c gives (1 << 8) | 0x2c, which is 300.
    for (size_t i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return true;
  }
  bool Str(uint64_t n, msgpack::object& o) {
    const uint8_t* p = nullptr;
    if (n > limits_.maxString || !Take(static_cast<size_t>(n), p)) return false;
    o.type = msgpack::type::STR;
    o.via.str.size = static_cast<uint32_t>(n);
    o.via.str.ptr = reinterpret_cast<const char*>(p);
    return true;
  }
  // n counts the body only, so one byte more is taken for the type in front of it. The pointer is
  // left on that type byte, as msgpack's ext objects expect; their data() skips it.
  bool Ext(uint64_t n, msgpack::object& o) {
    const uint8_t* p = nullptr;
    // Ext bodies are 16 bytes at most.
    if (n > 16 || !Take(static_cast<size_t>(n) + 1, p)) return false;
    o.type = msgpack::type::EXT;
    o.via.ext.size = static_cast<uint32_t>(n);
    o.via.ext.ptr = reinterpret_cast<const char*>(p);
    return true;
  }
  // Parse and Array call each other, and the depth test is what bounds that recursion. It is
  // looser than maxDepth; ReadValueList later applies the exact limit to value lists.
  bool Array(uint64_t n, msgpack::object& o, size_t depth) {
    // Every element takes a byte at least, so a whole packet never needs more slots than it has
    // bytes: a header claiming more than the bytes or the slots left is short.
    if (n > limits_.maxArray || n > size_ - at_ || n > pool_.size() - used_ ||
        depth > limits_.maxDepth + 4) {
      return false;
    }
    o.type = msgpack::type::ARRAY;
    o.via.array.size = static_cast<uint32_t>(n);
    // The n slots are reserved in one run before an element is parsed, because a nested array
    // takes its own from the same pool. For [1, [2, 3]] the outer elements get slots 0 and 1 and
    // the inner ones 2 and 3.
    o.via.array.ptr = pool_.data() + used_;
    used_ += static_cast<size_t>(n);
    for (uint64_t i = 0; i < n; ++i) {
      if (!Parse(o.via.array.ptr[i], depth + 1)) return false;
    }
    return true;
  }
  // Moves the sign bit to the top and shifts back, which copies it downwards: the single byte 0xff
  // becomes -1. A result of 0 or more is stored as a positive integer, so a 5 sent in a signed
  // form reads like an unsigned one.
  bool Signed(uint64_t raw, size_t bytes, msgpack::object& o) {
    const int shift = static_cast<int>(64 - 8 * bytes);
    const int64_t v = static_cast<int64_t>(raw << shift) >> shift;
    if (v >= 0) {
      o.type = msgpack::type::POSITIVE_INTEGER;
      o.via.u64 = static_cast<uint64_t>(v);
    } else {
      o.type = msgpack::type::NEGATIVE_INTEGER;
      o.via.i64 = v;
    }
    return true;
  }

  // Reads one object. The first byte gives the type and, in the short forms, the value or the
  // length too; otherwise a big-endian length or value follows. On failure o may be half set, and
  // the whole parse is given up.
  bool Parse(msgpack::object& o, size_t depth) {
    const uint8_t* p = nullptr;
    if (!Take(1, p)) return false;
    const uint8_t b = *p;
    uint64_t n = 0;
    if (b <= 0x7f) {
      o.type = msgpack::type::POSITIVE_INTEGER;
      o.via.u64 = b;
      return true;
    }
    // The byte read as signed is the number itself: 0xe0 is -32 and 0xff is -1.
    if (b >= 0xe0) {
      o.type = msgpack::type::NEGATIVE_INTEGER;
      o.via.i64 = static_cast<int8_t>(b);
      return true;
    }
    // The low bits are the length: 0x93 is an array of 3 items and 0xa5 a string of 5 bytes.
    if ((b & 0xf0) == 0x90) return Array(b & 0x0f, o, depth);
    if ((b & 0xe0) == 0xa0) return Str(b & 0x1f, o);
    if ((b & 0xf0) == 0x80) return Map(b & 0x0f, o);
    switch (b) {
      case 0xc0:
        o.type = msgpack::type::NIL;
        return true;
      case 0xc2:
      case 0xc3:
        o.type = msgpack::type::BOOLEAN;
        o.via.boolean = b == 0xc3;
        return true;
      case 0xc4:
      case 0xc5:
      case 0xc6:
        // Binary blobs have no place in a packet; an empty one is read and refused by shape.
        if (!Uint(size_t{1} << (b - 0xc4), n) || n != 0) return false;
        o.type = msgpack::type::BIN;
        o.via.bin.size = 0;
        o.via.bin.ptr = nullptr;
        return true;
      case 0xc7:
      case 0xc8:
      case 0xc9:
        // The length field is 1, 2 or 4 bytes long, which is 1 shifted by the distance from the
        // first code: 0xc9 - 0xc7 is 2, so 4 bytes. The integer and string cases below use the
        // same step.
        return Uint(size_t{1} << (b - 0xc7), n) && Ext(n, o);
      case 0xca: {
        if (!Uint(4, n)) return false;
        o.type = msgpack::type::FLOAT32;
        // Widened to double, as msgpack's own objects do it, so ReadValue can handle both widths
        // alike.
        o.via.f64 = std::bit_cast<float>(static_cast<uint32_t>(n));
        return true;
      }
      case 0xcb: {
        if (!Uint(8, n)) return false;
        o.type = msgpack::type::FLOAT64;
        o.via.f64 = std::bit_cast<double>(n);
        return true;
      }
      case 0xcc:
      case 0xcd:
      case 0xce:
      case 0xcf:
        if (!Uint(size_t{1} << (b - 0xcc), n)) return false;
        o.type = msgpack::type::POSITIVE_INTEGER;
        o.via.u64 = n;
        return true;
      case 0xd0:
      case 0xd1:
      case 0xd2:
      case 0xd3: {
        const size_t bytes = size_t{1} << (b - 0xd0);
        return Uint(bytes, n) && Signed(n, bytes, o);
      }
      case 0xd4:
      case 0xd5:
      case 0xd6:
      case 0xd7:
      case 0xd8:
        // These codes imply the length: 0xd8 - 0xd4 is 4, so 16 bytes, the size of a quaternion. A
        // vector's 12 is no power of two and comes through 0xc7 with an explicit length.
        return Ext(uint64_t{1} << (b - 0xd4), o);
      case 0xd9:
      case 0xda:
      case 0xdb:
        return Uint(size_t{1} << (b - 0xd9), n) && Str(n, o);
      case 0xdc:
      case 0xdd:
        // Arrays have no form with a one-byte length, so the shift used for strings does not
        // apply.
        return Uint(b == 0xdc ? 2 : 4, n) && Array(n, o, depth);
      case 0xde:
      case 0xdf:
        return Uint(b == 0xde ? 2 : 4, n) && Map(n, o);
      default:
        return false;  // 0xc1 is never used
    }
  }
  // Maps have no place in a packet either; an empty one is read and refused by shape.
  bool Map(uint64_t n, msgpack::object& o) {
    if (n != 0) return false;
    o.type = msgpack::type::MAP;
    o.via.map.size = 0;
    o.via.map.ptr = nullptr;
    return true;
  }

  const uint8_t* data_;
  size_t size_;
  const DecodeLimits& limits_;
  std::vector<msgpack::object>& pool_;
  size_t at_ = 0;
  // Pool slots handed out so far; they are not given back during a parse.
  size_t used_ = 0;
};

// Runs the checks from cheap to costly and stops at the first error. Only the last step touches
// result.packet, so after an earlier error it still holds what was there before, and after a
// failed last step it may be half filled. Read it only when error is kNone.
void DecodeInto(const uint8_t* data, size_t size, const DecodeLimits& limits,
                std::vector<msgpack::object>& pool, DecodeResult& result) {
  result.error = DecodeError::kNone;
  if (data == nullptr || size == 0) {
    result.error = DecodeError::kEmpty;
    return;
  }
  if (size > limits.maxBytes) {
    result.error = DecodeError::kTooLarge;
    return;
  }
  try {
    msgpack::object root;
    size_t consumed = 0;
    TreeParser parser(data, size, limits, pool);
    if (!parser.ParseRoot(root, consumed)) {
      result.error = DecodeError::kMalformed;  // not one whole object within the limits
      return;
    }
    if (consumed != size) {
      result.error = DecodeError::kTrailingBytes;
      return;
    }
    // The size is tested before the first item is looked at, because an empty array has none.
    if (root.type != msgpack::type::ARRAY || root.via.array.size == 0 ||
        root.via.array.ptr[0].type != msgpack::type::POSITIVE_INTEGER) {
      result.error = DecodeError::kBadShape;
      return;
    }
    const uint64_t type = root.via.array.ptr[0].via.u64;
    if (type >= std::variant_size_v<Packet>) {
      result.error = DecodeError::kUnknownType;
      return;
    }
    // Starts at 1, past the type code; depth 0 stands for the packet's own array.
    Reader reader(root, 1, limits, 0);
    if (!DecodeAlternative(static_cast<size_t>(type), reader, result.packet)) {
      result.error = DecodeError::kBadShape;
    }
  } catch (const std::exception&) {
    // Reached, for example, when memory for the pool or a string cannot be had; the caller gets an
    // error result instead of an exception.
    result.error = DecodeError::kMalformed;
  }
}

}  // namespace

// The pool lasts for this call only. The packet can be returned without it because the reader
// copies strings and lists out of the tree.
DecodeResult DecodePacket(const uint8_t* data, size_t size, const DecodeLimits& limits) {
  std::vector<msgpack::object> pool;
  DecodeResult result;
  DecodeInto(data, size, limits, pool, result);
  return result;
}

struct PacketDecoder::Storage {
  std::vector<msgpack::object> pool;
};

PacketDecoder::PacketDecoder() : storage_(std::make_unique<Storage>()) {}
// Defaulted here, where Storage is complete, as unique_ptr needs in order to delete it.
PacketDecoder::~PacketDecoder() = default;

// Returns the decoder's own result, which the next call overwrites; copy or move out what has to
// last longer.
DecodeResult& PacketDecoder::Decode(const uint8_t* data, size_t size, const DecodeLimits& limits) {
  DecodeInto(data, size, limits, storage_->pool, result_);
  return result_;
}

namespace {

// Finds T's position in the variant at compile time. This number is the type code on the wire, so
// reordering the variant changes the protocol. A type that is not in the variant does not compile.
template <class T, size_t I = 0>
constexpr size_t PacketIndex() {
  if constexpr (std::is_same_v<T, std::variant_alternative_t<I, Packet>>) {
    return I;
  } else {
    return PacketIndex<T, I + 1>();
  }
}

template <class T>
void EncodeAlternative(const T& p, Bytes& out) {
  // Drops the old content but keeps the capacity, so a buffer used again seldom has to grow.
  out.clear();
  Writer writer(out);
  // A batch spreads its frames over the outer array, so its count depends on the contents and
  // FieldCount cannot give it: 3 frames make 2 + 12 = 14 items.
  if constexpr (std::is_same_v<T, StateBatch>) {
    writer.Array(static_cast<uint32_t>(2 + 4 * p.frames.size()));  // type, room, frames
  } else {
    writer.Array(1 + FieldCount<T>());
  }
  writer(static_cast<uint32_t>(PacketIndex<T>()));
  Fields(writer, p);
}

}  // namespace

void EncodePacket(const Packet& packet, Bytes& out) {
  std::visit([&](const auto& p) { EncodeAlternative(p, out); }, packet);
}

// Takes the frame itself, so the caller need not copy it into a Packet first; the two overloads
// below do the same for their types.
void EncodePacket(const StateFrame& frame, Bytes& out) { EncodeAlternative(frame, out); }

void EncodePacket(const NamedMessage& message, Bytes& out) { EncodeAlternative(message, out); }

void EncodePacket(const StateBatch& batch, Bytes& out) { EncodeAlternative(batch, out); }

// Writes what a StateBatch with these frames would give, but from pointers, so frames kept
// elsewhere are not copied together first. The order of type, room and frames is repeated here by
// hand and must stay in step with Fields and EncodeAlternative.
void EncodeStateBatch(uint32_t roomId, const BatchedFrame* const* frames, size_t count,
                      Bytes& out) {
  out.clear();
  Writer writer(out);
  writer.Array(static_cast<uint32_t>(2 + 4 * count));
  writer(static_cast<uint32_t>(PacketIndex<StateBatch>()));
  writer(roomId);
  // Shared by all the frames of this packet, since each index is sent as a step from the one
  // before.
  int64_t previous = 0;
  for (size_t i = 0; i < count; ++i) writer.Frame(*frames[i], previous);
}

Bytes EncodePacket(const Packet& packet) {
  Bytes out;
  EncodePacket(packet, out);
  return out;
}

size_t EncodedSize(const ValueList& values) {
  Bytes out;
  return EncodedSize(values, out);
}

// Measures by encoding for real, so the size is exact; scratch loses its old content and ends up
// holding the encoded list. The list's own header is included, so an empty list counts 1 byte.
size_t EncodedSize(const ValueList& values, Bytes& scratch) {
  scratch.clear();
  Writer writer(scratch);
  writer(values);
  return scratch.size();
}

}  // namespace net
