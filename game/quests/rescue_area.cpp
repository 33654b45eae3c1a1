/*
 * Keeps a family member caged until its guards are dead, then lets the cat free it. Start either
 * opens the cage for a member already in the family or cages it and starts the guard watch. The
 * watch calls Rescue, which drops the shield and wakes the member, and a later step into the
 * trigger calls Free.
 */
#include "game/quests/rescue_area.h"

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "game/family/family_interaction.h"
#include "game/family/family_member.h"

namespace game {
namespace {

void SetMeeting(FamilyMember& member, bool on) {
  auto* meeting = member.GetComponent<FamilyInteraction>();
  if (!meeting) return;
  meeting->SetEnabled(on);
  // The meeting's volume is switched along with the behaviour, so neither is left on alone.
  if (engine::Collider* volume = meeting->interactionTrigger.Get()) volume->SetEnabled(on);
}

}  // namespace

void RescueArea::Cage(FamilyMember& member) {
  member.SetEnabled(false);
  engine::GameObject& object = member.gameObject();
  if (auto* box = object.GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  if (auto* body = object.GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
  SetMeeting(member, false);
}

void RescueArea::Start() {
  FamilyMember* member = memberToRescue.Get();
  // A member already in the family follows the cat from the start: its cage stands empty.
  if (member && Controller::IsFamilyFriend(member->familyNumber)) {
    // With both flags set, Free returns early and onRescue is not called for this member; the
    // guard watch is not started either.
    rescued_ = freed_ = true;
    if (auto* s = shield.Get()) s->SetActive(false);
    return;
  }
  // Caged after the member's own start (made before the area), so it is ready to run once
  // freed, whoever frees it.
  if (member) Cage(*member);
  watch_.Watch(*this, enemies, [this] { Rescue(); });
}

void RescueArea::Rescue() {
  rescued_ = true;
  if (auto* s = shield.Get()) s->SetActive(false);
  FamilyMember* member = memberToRescue.Get();
  if (!member) return;
  member->SetEnabled(true);
  engine::GameObject& object = member->gameObject();
  if (auto* box = object.GetComponent<engine::BoxCollider>()) box->SetEnabled(true);
  if (auto* body = object.GetComponent<engine::Rigidbody>()) body->SetIsKinematic(false);
  SetMeeting(*member, true);
}

void RescueArea::Free() {
  // Entering before the guards are dead does nothing and does not use up the single call.
  if (!rescued_ || freed_) return;
  freed_ = true;
  FamilyMember* member = memberToRescue.Get();
  if (member && onRescue) onRescue(*member);
}

void RescueArea::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().CompareTag(tags::kPlayer)) Free();
}

}  // namespace game
