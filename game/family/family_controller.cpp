/*
 * Coordinates the family in a scene: starts its members, places the newborn, frees captives,
 * serves meals and drives the go-home button. InitializeItems() only stores the player; Update()
 * then polls until the camera introduction is over and hands that player to the members. Unlock
 * and friend records are kept through Controller, while this object holds counters and looks
 * members up in the scene by number.
 */
#include "game/family/family_controller.h"

#include <cstdio>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"
#include "game/creatures/enemy.h"
#include "game/family/family_interaction.h"
#include "game/family/family_member.h"
#include "game/family/food.h"
#include "game/player/vel_player.h"

namespace game {
namespace {

constexpr int32_t kMateNumber = 1;
constexpr int32_t kCubNumber = 4;
constexpr float kFedTipSeconds = 3.f;
constexpr float kCubSide = -1.f;  // world units along the player's right

}  // namespace

FamilyController* FamilyController::Shared() {
  if (GameController* session = Session()) {
    if (FamilyController* family = session->familyController.Get()) return family;
  }
  if (!engine::Runtime::Exists()) return nullptr;
  return engine::Runtime::Get().scene().FindObjectOfType<FamilyController>();
}

void FamilyController::InitializeItems(VelPlayer& player) { waitingPlayer_ = &player; }

void FamilyController::StartMembersWhenPlaced() {
  // The player takes its spawn point only after it entered, and may not move before the
  // camera's introduction ends: from then on it stands where the family can gather round it.
  VelPlayer* player = waitingPlayer_.Get();
  if (!player || !player->IsCameraRotationComplete()) return;
  // Cleared before the loop so the handover happens once; later frames leave at the check above.
  waitingPlayer_.Reset();
  for (FamilyMember* member :
       engine::Runtime::Get().scene().FindObjectsOfType<FamilyMember>(true)) {
    member->StartWithPlayer(*player);
  }
}

void FamilyController::ShowCub() {
  const VelPlayer* player = SessionPlayer();
  if (!player || cubTemplate.empty()) return;
  const engine::Transform& p = player->transform();
  // The offset passes through the player's transform, so (-1, 0, 0) lands on its left whichever
  // way it faces.
  engine::GameObject* cub =
      engine::Instantiate(cubTemplate, p.TransformPoint({kCubSide, 0.f, 0.f}), p.rotation());
  if (cub) ++cubsShown;
}

void FamilyController::CubBorned() {
  // Both records are needed: FamilyMember::StartWithPlayer() places and starts a member only when
  // it is unlocked and a friend.
  Controller::UnlockFamilyMember(kCubNumber);
  Controller::MakeFamilyFriend(kCubNumber);
}

FamilyMember* FamilyController::FindMember(int32_t number) const {
  for (FamilyMember* member :
       engine::Runtime::Get().scene().FindObjectsOfType<FamilyMember>(true)) {
    if (member->familyNumber == number) return member;
  }
  return nullptr;
}

// Ends any meeting still in progress, makes the member able to move and lets
// FamilyMember::Unlock() do the joining. The result is canHelp after the attempt, so a member that
// was already helping also gives true.
bool FamilyController::UnlockFamilyMember(int32_t number) {
  FamilyMember* member = FindMember(number);
  if (!member) return false;
  // A meeting already in its joining howl is left to run, because its routine still has to give
  // the player's controls back.
  if (auto* meeting = member->GetComponent<FamilyInteraction>();
      meeting && meeting->state != FamilyInteractionState::kBecomingFamily) {
    // Freed from outside: the meeting it waited for is not played.
    if (engine::Collider* volume = meeting->interactionTrigger.Get()) engine::Destroy(*volume);
    engine::Destroy(*meeting);
    member->gameObject().layer = layers::kFamily;
  }
  // Freed from a cage it may stand still and boxless; befriended, it walks with the player.
  if (auto* box = member->GetComponent<engine::BoxCollider>()) box->SetEnabled(true);
  if (auto* body = member->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(false);
  // A sitting meeting switches this component off, and following depends on its updates.
  member->SetEnabled(true);
  member->Unlock();
  return member->canHelp;
}

bool FamilyController::IsHome(const Food& food) const {
  const engine::Transform* home = homeTransform.Get();
  if (!home) return false;
  engine::Vector3 apart = food.transform().position() - home->position();
  // Height is ignored, so a den on a slope works: a carcass 15 along x, 20 along z and 40 higher
  // is sqrt(225 + 400) = 25 away, just inside the default radius.
  apart.y = 0.f;
  return apart.magnitude() <= homeRadius;
}

// Requires, in turn, a place near home, a player, at least one living member and a dead Enemy on
// the food's object. If one is missing, the carcass stays and no meal is counted. Members without
// an eat trigger skip the animation, but the meal goes ahead.
void FamilyController::FoodDropped(Food& food) {
  if (!IsHome(food)) return;
  const VelPlayer* player = SessionPlayer();
  if (!player) return;
  std::vector<FamilyMember*> eaters;
  for (const auto& ref : player->familyMembers) {
    FamilyMember* member = ref.Get();
    if (member && !member->isDead) eaters.push_back(member);
  }
  if (eaters.empty()) return;
  auto* carcass = food.GetComponent<Enemy>();
  if (!carcass || !carcass->IsDead()) return;
  ++mealsBroughtHome;
  for (FamilyMember* member : eaters) {
    if (member->model) {
      if (auto* animator = member->model->GetComponentInChildren<engine::Animator>();
          animator && animator->HasParameter(anim::kEat)) {
        animator->SetTrigger(anim::kEat);
      }
    }
  }
  if (GameController* session = Session()) {
    session->ShowMessage("The Family Has Eaten", kFedTipSeconds);
  }
  if (SoundManager* sounds = Sounds()) sounds->PlayFoodEatenSound();
  // Refs, not pointers, go into the delayed call, as either component may be gone by then. A
  // vanished carcass ends it quietly; a vanished Food alone does not stop the removal.
  engine::Ref<Enemy> meal(carcass);
  engine::Ref<Food> lying(&food);
  Invoke("FamilyMeal", familyMealSeconds, [meal, lying] {
    // Picked up again meanwhile: the cat took it back.
    Enemy* m = meal.Get();
    if (m && m->IsDead() && !(lying && lying->isCarried)) m->Remove(true);
  });
}

bool FamilyController::CanGoHome() const {
  const GameController* session = Session();
  const VelPlayer* player = SessionPlayer();
  if (!session || !session->CanInteract() || !player || player->State() == Constants::kPlayerDead) {
    return false;
  }
  for (const auto& ref : player->familyMembers) {
    const FamilyMember* member = ref.Get();
    // A mate already giving birth is excluded, so a second trip home cannot begin during the first
    // one's birth.
    if (member && member->familyNumber == kMateNumber && !member->isDead &&
        !member->isGivingBirth && member->state == Constants::kFamilyMemberFollow) {
      return true;
    }
  }
  return false;
}

void FamilyController::GoHomePressed() {
  // Checked again because the button is refreshed once per Update(), and the mate or session may
  // have changed since.
  if (!CanGoHome()) return;
  if (VelPlayer* player = SessionPlayer()) player->MovePlayerToHomePosition();
}

int32_t FamilyController::CubCount() const {
  // One newborn shown with no friend record gives 1; the record alone also gives 1.
  return cubsShown + (Controller::IsFamilyFriend(kCubNumber) ? 1 : 0);
}

void FamilyController::Update() {
  StartMembersWhenPlaced();
  engine::GameObject* button = goHomeButton.Get();
  if (!button) return;
  const bool show = CanGoHome();
  // Switches the button only when its state differs, not every frame.
  if (button->activeSelf() != show) button->SetActive(show);
}

}  // namespace game
