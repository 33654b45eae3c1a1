/*
 * Finds the template rule that covers a name, turns reject reasons into short text, and parses the
 * colon-separated rule strings. Both parsers split the text first, check the number of parts and
 * then the parts themselves, and write the rule's name last, so a rule counts only when its parser
 * returned true. On failure they fill the error text if the caller passed a place for it.
 */
#include "net/room_server_config.h"

#include <cstdlib>
#include <string_view>

namespace net {

// Exact names are tried before any '*' rule, so a plain rule wins even when it is listed later.
// Among '*' rules the first listed wins. The pointer leads into `templates` and is good only while
// that vector stays unchanged.
const TemplateRule* RoomServerConfig::FindTemplate(const std::string& name) const {
  for (const auto& t : templates) {
    if (t.name == name) return &t;
  }
  // "Prefix*" stands for the prefix followed by at least one more character.
  for (const auto& t : templates) {
    if (t.name.size() < 2 || t.name.back() != '*') continue;
    const std::string_view prefix(t.name.data(), t.name.size() - 1);
    if (name.size() > prefix.size() && name.starts_with(prefix)) return &t;
  }
  return nullptr;
}

const char* RejectReasonName(RejectReason reason) {
  switch (reason) {
    case RejectReason::kMalformed:
      return "malformed";
    case RejectReason::kNoHandshake:
      return "no-handshake";
    case RejectReason::kUnexpectedPacket:
      return "unexpected";
    case RejectReason::kNotInRoom:
      return "not-in-room";
    case RejectReason::kUnknownView:
      return "unknown-view";
    case RejectReason::kBadViewId:
      return "bad-view-id";
    case RejectReason::kNotOwner:
      return "not-owner";
    case RejectReason::kForgedDamage:
      return "forged-damage";
    case RejectReason::kDamageTooHigh:
      return "damage-too-high";
    case RejectReason::kNoOpenAttack:
      return "no-open-attack";
    case RejectReason::kOutOfRange:
      return "out-of-range";
    case RejectReason::kTemplateNotAllowed:
      return "template-not-allowed";
    case RejectReason::kSecondPlayerView:
      return "second-player-view";
    case RejectReason::kNotMaster:
      return "not-master";
    case RejectReason::kTooLarge:
      return "too-large";
    case RejectReason::kOwnershipRefused:
      return "ownership-refused";
    case RejectReason::kOwnershipRateLimited:
      return "ownership-rate-limited";
    case RejectReason::kRateLimited:
      return "rate-limited";
    case RejectReason::kCount:
      break;
  }
  return "?";
}

namespace {

// Empty parts are kept: "a::b" gives three parts and an empty text gives one empty part, so
// parts[0] always exists.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t colon = text.find(':', start);
    parts.push_back(text.substr(start, colon == std::string::npos ? colon : colon - start));
    if (colon == std::string::npos) return parts;
    start = colon + 1;
  }
}

// The whole text must be a number from 0 to below 1e6: "5x" fails because strtof stops at the x,
// and NaN fails the comparisons. `out` may be written even when the result is false.
bool ParseFloat(const std::string& text, float& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return end == text.c_str() + text.size() && out >= 0.f && out < 1e6f;
}

}  // namespace

bool ParseTemplateRule(const std::string& text, TemplateRule& out, std::string* error) {
  const auto parts = Split(text);
  bool ok = parts.size() == 2 && !parts[0].empty();
  if (ok) {
    if (parts[1] == "player") {
      out.kind = TemplateKind::kPlayer;
    } else if (parts[1] == "actor") {
      out.kind = TemplateKind::kActorObject;
    } else if (parts[1] == "room") {
      out.kind = TemplateKind::kRoomObject;
    } else {
      ok = false;
    }
  }
  if (!ok) {
    if (error) *error = "template \"" + text + "\": expected NAME:player, NAME:actor or NAME:room";
    return false;
  }
  out.name = parts[0];
  return true;
}

// "StartAttack:5:1" gives radius 5 and factor 1.
bool ParseAttackRule(const std::string& text, AttackRule& out, std::string* error) {
  const auto parts = Split(text);
  bool ok = parts.size() == 3 && !parts[0].empty() && ParseFloat(parts[1], out.radius) &&
            ParseFloat(parts[2], out.damageFactor);
  if (!ok) {
    if (error) *error = "attack \"" + text + "\": expected MESSAGE:RADIUS:DAMAGE_FACTOR";
    return false;
  }
  out.messageName = parts[0];
  return true;
}

}  // namespace net
