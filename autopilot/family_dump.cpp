/*
 * Writes a JSON snapshot of the family found in the scene. Members are gathered from the scene
 * itself and sorted by number, while the cub count comes from the controller, whose absence turns
 * the whole value into null.
 */
#include "autopilot/family_dump.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "autopilot/json_writer.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/core/constants.h"
#include "game/family/family_controller.h"
#include "game/family/family_member.h"

namespace autopilot {
namespace {

// These strings are part of the dump's format, so whatever reads the dump depends on their
// spelling. The switch has no default, which lets a compiler warn when a new state lacks a name; a
// value outside the enum falls through to "?".
std::string_view MemberStateName(game::Constants::FamilyMemberState state) {
  using game::Constants;
  switch (state) {
    case Constants::kFamilyMemberIdle:
      return "idle";
    case Constants::kFamilyMemberRunning:
      return "running";
    case Constants::kFamilyMemberDead:
      return "dead";
    case Constants::kFamilyMemberAttacking:
      return "attacking";
    case Constants::kFamilyMemberRunningBack:
      return "runningBack";
    case Constants::kFamilyMemberFree:
      return "free";
    case Constants::kFamilyMemberChangingDirection:
      return "changingDirection";
    case Constants::kFamilyMemberFollow:
      return "follow";
  }
  return "?";
}

}  // namespace

void WriteFamily(JsonWriter& json, engine::Runtime& runtime) {
  const game::FamilyController* family = runtime.scene().FindObjectOfType<game::FamilyController>();
  if (!family) {
    // A value is written even here, so a key the caller has already begun still gets one.
    json.Null();
    return;
  }
  std::vector<const game::FamilyMember*> members;
  for (const game::FamilyMember* m : runtime.scene().FindObjectsOfType<game::FamilyMember>(true)) {
    members.push_back(m);
  }
  // Members sharing a number keep the order in which the scene returned them: numbers 2, 1, 2
  // become 1, then the two 2s in their found order.
  std::stable_sort(members.begin(), members.end(),
                   [](const auto* a, const auto* b) { return a->familyNumber < b->familyNumber; });
  json.BeginObject();
  json.Key("members").BeginArray();
  for (const game::FamilyMember* m : members) {
    const engine::Vector3 at = m->transform().position();
    json.BeginObject();
    json.Key("number").Int(m->familyNumber);
    json.Key("state").String(MemberStateName(m->state));
    json.Key("befriended").Bool(m->canHelp);
    json.Key("position").BeginArray().Number(at.x).Number(at.y).Number(at.z).EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.Key("cubs").Int(family->CubCount());
  json.EndObject();
}

}  // namespace autopilot
