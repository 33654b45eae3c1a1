#include "game/quests/rescue_area.h"

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/family/family_member.h"

namespace game {

void RescueArea::Start() {
  watch_.Watch(*this, enemies, [this] { Rescue(); });
}

void RescueArea::Rescue() {
  if (auto* s = shield.Get()) s->SetActive(false);
  FamilyMember* member = memberToRescue.Get();
  if (!member) return;
  member->SetEnabled(true);
  engine::GameObject& object = member->gameObject();
  if (auto* box = object.GetComponent<engine::BoxCollider>()) box->SetEnabled(true);
  if (auto* body = object.GetComponent<engine::Rigidbody>()) body->SetIsKinematic(false);
  if (onRescue) onRescue(*member);
}

}  // namespace game
