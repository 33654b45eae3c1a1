/*
 * Builds JSON text by appending to one string, with a stack holding one flag per open container to
 * decide where commas go. Values and keys pass through BeforeValue before writing, and the End
 * calls drop the innermost flag. The caller keeps Begin and End calls paired and gives each key
 * one value.
 */
#include "autopilot/json_writer.h"

#include <charconv>
#include <cmath>

namespace autopilot {

std::string JsonWriter::Quote(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  out.push_back('"');
  for (const char c : value) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          // Other control characters; bytes from 0x80 up are UTF-8 and pass through.
          constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out.push_back(kHex[(c >> 4) & 0xf]);
          out.push_back(kHex[c & 0xf]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
  return out;
}

// For {"a":1,"b":2}, the first key finds the flag false and sets it, the 1 only clears
// `afterKey_`, and the second key finds the flag true and writes the comma.
void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  // A value outside any container has no neighbours to separate.
  if (hasMember_.empty()) return;
  if (hasMember_.back()) out_.push_back(',');
  hasMember_.back() = true;
}

JsonWriter& JsonWriter::BeginObject() {
  // Runs before the push, so the comma and the flag belong to the enclosing container, not the new
  // one.
  BeforeValue();
  out_.push_back('{');
  hasMember_.push_back(false);
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  out_.push_back('}');
  if (!hasMember_.empty()) hasMember_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  BeforeValue();
  out_.push_back('[');
  hasMember_.push_back(false);
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  out_.push_back(']');
  if (!hasMember_.empty()) hasMember_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  BeforeValue();
  out_ += Quote(key);
  out_.push_back(':');
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
  BeforeValue();
  out_ += Quote(value);
  return *this;
}

namespace {

/// The shortest text that reads back as `value` in its own type (a float's shortest form is
/// shorter than its widened double's).
template <class Real>
void AppendShortest(std::string& out, Real value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

}  // namespace

JsonWriter& JsonWriter::Number(double value) {
  // Returns before BeforeValue, since Null calls it itself; calling it twice could add a stray
  // comma.
  if (!std::isfinite(value)) return Null();
  BeforeValue();
  AppendShortest(out_, value);
  return *this;
}

JsonWriter& JsonWriter::Number(float value) {
  if (!std::isfinite(value)) return Null();
  BeforeValue();
  AppendShortest(out_, value);
  return *this;
}

JsonWriter& JsonWriter::Int(int64_t value) {
  BeforeValue();
  out_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
  return *this;
}

}  // namespace autopilot
