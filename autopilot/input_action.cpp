/*
 * Translates action kinds to their written names and back. Both directions search one table, so
 * they cannot disagree.
 */
#include "autopilot/input_action.h"

#include <array>
#include <utility>

namespace autopilot {
namespace {

using Kind = InputAction::Kind;

// The size must equal the number of entries: a larger one would append a value-initialised pair,
// and an empty name would then read back as kPress.
constexpr std::array<std::pair<Kind, std::string_view>, 9> kNames{{
    {Kind::kPress, "press"},
    {Kind::kHold, "hold"},
    {Kind::kRelease, "release"},
    {Kind::kJoystick, "joystick"},
    {Kind::kKey, "key"},
    {Kind::kHoldKey, "hold-key"},
    {Kind::kReleaseKey, "release-key"},
    {Kind::kDrag, "drag"},
    {Kind::kType, "type"},
}};

}  // namespace

std::string_view KindName(Kind kind) {
  for (const auto& [k, name] : kNames) {
    if (k == kind) return name;
  }
  return "?";
}

std::optional<Kind> KindFromName(std::string_view name) {
  for (const auto& [k, n] : kNames) {
    if (n == name) return k;
  }
  return std::nullopt;
}

}  // namespace autopilot
