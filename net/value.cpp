/*
 * Looks up a variant's alternative with std::get_if, which yields null on a mismatch, so a wrong
 * kind becomes a fallback or a shared empty object. The list helpers put a bounds check in front
 * of the same accessors, so a short list and a wrong kind end alike.
 */
#include "net/value.h"

namespace net {

namespace {
// AsString and AsArray return references, so their empty results must outlive the call.
const std::string kEmptyString;
const ValueList kEmptyList;
}  // namespace

int32_t Value::AsInt(int32_t fallback) const {
  // No conversion from float: Value(2.5f).AsInt(7) gives 7, not 2.
  if (auto* v = std::get_if<int32_t>(&data_)) return *v;
  return fallback;
}

float Value::AsFloat(float fallback) const {
  if (auto* v = std::get_if<float>(&data_)) return *v;
  // Widens whole numbers, so Value(75) reads as 75.f; beyond 2^24 the result may be rounded.
  if (auto* v = std::get_if<int32_t>(&data_)) return static_cast<float>(*v);
  return fallback;
}

bool Value::AsBool(bool fallback) const {
  if (auto* v = std::get_if<bool>(&data_)) return *v;
  return fallback;
}

const std::string& Value::AsString() const {
  if (auto* v = std::get_if<std::string>(&data_)) return *v;
  return kEmptyString;
}

Vec3 Value::AsVector3(Vec3 fallback) const {
  if (auto* v = std::get_if<Vec3>(&data_)) return *v;
  return fallback;
}

Quat Value::AsQuaternion(Quat fallback) const {
  if (auto* v = std::get_if<Quat>(&data_)) return *v;
  return fallback;
}

const ValueList& Value::AsArray() const {
  if (auto* v = std::get_if<ValueList>(&data_)) return *v;
  return kEmptyList;
}

Pose Value::AsPose(Pose fallback) const {
  if (auto* v = std::get_if<Pose>(&data_)) return *v;
  return fallback;
}

int32_t IntAt(const ValueList& values, size_t index, int32_t fallback) {
  return index < values.size() ? values[index].AsInt(fallback) : fallback;
}

float FloatAt(const ValueList& values, size_t index, float fallback) {
  return index < values.size() ? values[index].AsFloat(fallback) : fallback;
}

const std::string& StringAt(const ValueList& values, size_t index) {
  // Both branches are const std::string lvalues, so no temporary is made; a "" literal here would
  // leave the returned reference dangling.
  return index < values.size() ? values[index].AsString() : kEmptyString;
}

Vec3 Vector3At(const ValueList& values, size_t index, Vec3 fallback) {
  return index < values.size() ? values[index].AsVector3(fallback) : fallback;
}

const char* ValueKindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::kInt:
      return "int";
    case ValueKind::kFloat:
      return "float";
    case ValueKind::kBool:
      return "bool";
    case ValueKind::kString:
      return "string";
    case ValueKind::kVector3:
      return "vector3";
    case ValueKind::kQuaternion:
      return "quaternion";
    case ValueKind::kArray:
      return "array";
    case ValueKind::kPose:
      return "pose";
  }
  // Reached only by a number cast to ValueKind that matches no enumerator.
  return "?";
}

}  // namespace net
