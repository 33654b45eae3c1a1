#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace autopilot {

/// A compact JSON writer for one line of output: objects, arrays, strings, numbers, booleans
/// and null, with commas and escaping handled. Numbers are written in their shortest form that
/// reads back to the same value; NaN and infinities, which JSON cannot hold, become null.
class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  /// The next value's name; only inside an object.
  JsonWriter& Key(std::string_view key);

  JsonWriter& String(std::string_view value);
  JsonWriter& Number(double value);
  /// Shortest form of the float itself (0.3f is "0.3", not its double expansion).
  JsonWriter& Number(float value);
  JsonWriter& Int(int64_t value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();

  const std::string& text() const { return out_; }

  /// `value` as a JSON string literal, quotes included.
  static std::string Quote(std::string_view value);

 private:
  void BeforeValue();

  std::string out_;
  // Per open container: whether a member has been written yet.
  std::vector<bool> hasMember_;
  bool afterKey_ = false;
};

}  // namespace autopilot
