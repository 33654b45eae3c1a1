#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace net {

/// Position or direction on the wire; world units. The game converts to its own vector type.
struct Vec3 {
  float x = 0.f, y = 0.f, z = 0.f;
  bool operator==(const Vec3&) const = default;
};

/// Rotation on the wire, (x, y, z, w) with w the scalar part.
struct Quat {
  float x = 0.f, y = 0.f, z = 0.f, w = 1.f;
  bool operator==(const Quat&) const = default;
};

/// A body's place and facing, and its velocity when the sender has one. On the wire it is
/// quantised (see net/pose_codec.h): a receiver gets the pose to within 2 cm and a quarter of a
/// degree.
struct Pose {
  Pose() = default;
  Pose(Vec3 at, Quat facing) : position(at), rotation(facing) {}
  Pose(Vec3 at, Quat facing, Vec3 moving)
      : position(at), rotation(facing), hasVelocity(true), velocity(moving) {}

  Vec3 position;
  Quat rotation;
  bool hasVelocity = false;
  Vec3 velocity;  // world units per second; zero without hasVelocity
  bool operator==(const Pose&) const = default;
};

class Value;
using ValueList = std::vector<Value>;

enum class ValueKind : uint8_t {
  kInt,
  kFloat,
  kBool,
  kString,
  kVector3,
  kQuaternion,
  kArray,
  kPose
};

/// One typed value of a message, a stream frame or instantiation data. Arrays hold other values
/// (the decoder accepts them nested a few levels deep at most).
class Value {
 public:
  Value() : data_(int32_t{0}) {}
  Value(int32_t v) : data_(v) {}
  Value(float v) : data_(v) {}
  Value(bool v) : data_(v) {}
  Value(std::string v) : data_(std::move(v)) {}
  Value(const char* v) : data_(std::string(v)) {}
  Value(Vec3 v) : data_(v) {}
  Value(Quat v) : data_(v) {}
  Value(ValueList v) : data_(std::move(v)) {}
  Value(Pose v) : data_(v) {}

  ValueKind kind() const { return static_cast<ValueKind>(data_.index()); }
  bool Is(ValueKind k) const { return kind() == k; }

  /// Typed reads; a value of another kind reads as the fallback, so a bad frame never throws.
  int32_t AsInt(int32_t fallback = 0) const;
  float AsFloat(float fallback = 0.f) const;  // an int reads as its float value
  bool AsBool(bool fallback = false) const;
  const std::string& AsString() const;  // "" unless a string
  Vec3 AsVector3(Vec3 fallback = {}) const;
  Quat AsQuaternion(Quat fallback = {}) const;
  const ValueList& AsArray() const;  // empty unless an array
  Pose AsPose(Pose fallback = {}) const;
  const Pose* PoseIf() const { return std::get_if<Pose>(&data_); }

  bool operator==(const Value&) const = default;

 private:
  std::variant<int32_t, float, bool, std::string, Vec3, Quat, ValueList, Pose> data_;
};

/// Reads element `index` of `values` as a kind, or the fallback when missing or of another kind.
int32_t IntAt(const ValueList& values, size_t index, int32_t fallback = 0);
float FloatAt(const ValueList& values, size_t index, float fallback = 0.f);
const std::string& StringAt(const ValueList& values, size_t index);
Vec3 Vector3At(const ValueList& values, size_t index, Vec3 fallback = {});

const char* ValueKindName(ValueKind kind);

}  // namespace net
