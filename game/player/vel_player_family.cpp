// VelPlayer: calling, howling with and sending back the family.
//
// Index of this file:
// [SECTION] Family and howling

#include <array>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy.h"
#include "game/family/family_member.h"
#include "game/player/player_model.h"
#include "game/player/vel_player.h"
#include "game/player/vel_player_detail.h"

namespace game {
using namespace vel_player_detail;

namespace {

constexpr float kFamilyHelpValue = 1.f;

}  // namespace

// [SECTION] Family and howling

Constants::HelpState VelPlayer::CallFamilyMembers() {
  // Death and an empty neighbourhood give the same answer, so the caller can't tell them apart by
  // the result.
  if (state == Constants::kPlayerDead) return Constants::kHelpNoEnemy;
  // The search sphere is centred on the collider when there is one, while distances below are
  // measured from the transform, so the two origins can differ.
  const engine::Vector3 centre = collider_ ? collider_->bounds().center : transform().position();
  const engine::Vector3 own = transform().position();
  Enemy* target = nullptr;
  float nearest = engine::Mathf::Infinity;
  for (engine::Collider* c : engine::Physics::OverlapSphere(centre, sphereRadius, enemyLayer)) {
    auto* enemy = c->gameObject().GetComponent<Enemy>();
    if (!enemy || enemy->IsDead() || !enemy->IsVisible()) continue;
    const float d = engine::Vector3::Distance(own, enemy->transform().position());
    // Starting from infinity, the first living, visible enemy is taken; after that only a strictly
    // closer one replaces it, so on a tie the one found first stays.
    if (d < nearest) {
      nearest = d;
      target = enemy;
    }
  }
  if (!target) return Constants::kHelpNoEnemy;

  static constexpr std::array<engine::Vector3, 4> kDirections = {
      engine::Vector3::left, engine::Vector3::forward, engine::Vector3::right,
      engine::Vector3::back};
  bool anyHelping = false;
  for (size_t i = 0; i < familyMembers.size(); ++i) {
    auto* member = familyMembers[i].Get();
    if (!member) continue;
    // The direction goes with the slot in familyMembers, not with the number of members present:
    // an empty slot 1 leaves forward unused and slot 2 still gets right. From slot 4 on, members
    // get the zero vector.
    const engine::Vector3 direction = i < kDirections.size() ? kDirections[i] : engine::Vector3{};
    member->Help(kFamilyHelpValue, direction, target->transform());
    anyHelping = anyHelping || member->IsHelping();
  }
  // Help is only on its way when somebody answered; refusals of any number mean no soldiers.
  return anyHelping ? Constants::kHelpOn : Constants::kHelpNoFamily;
}

// A plain howl lasts until StopHowl or StopHowling is called. A call to the family also listens
// for the model's howl-complete event, which runs StopHowl.
void VelPlayer::Howl(bool isCallingFamily) {
  if (state == Constants::kPlayerDead) return;
  isHowling = true;
  Trigger(anim::kHowl);
  if (!isCallingFamily) return;
  auto* relay = playerModel();
  // A subscription left from an earlier howl is kept, so a second call can't make StopHowl run
  // twice per event.
  if (!relay || howlCompleteSubscription_) return;
  howlCompleteSubscription_ = relay->onHowlComplete.Add([this] { StopHowl(); }, this);
}

void VelPlayer::StopHowl() {
  // SetState, Walk and Run call this without checking first; the early return keeps them from
  // firing the idle trigger over another animation.
  if (!isHowling) return;
  if (auto* relay = playerModel()) relay->onHowlComplete.Remove(howlCompleteSubscription_);
  howlCompleteSubscription_ = {};
  isHowling = false;
  Trigger(anim::kIdle);
}

void VelPlayer::StopHowling(bool goToIdle) {
  isHowling = false;
  if (goToIdle) Trigger(anim::kIdle);
}

void VelPlayer::MakeFamilyMembersHowl() {
  for (const auto& member : familyMembers) {
    if (auto* m = member.Get()) m->Howl();
  }
}

void VelPlayer::StopFamilyMembersHowl() {
  for (const auto& member : familyMembers) {
    if (auto* m = member.Get()) m->StopHowling();
  }
}

void VelPlayer::SendBackFamilyMembers() {
  for (const auto& member : familyMembers) {
    if (auto* m = member.Get()) m->BecomeIdle(false, false);
  }
}

void VelPlayer::CheckForEnablingCallButton() {
  if (familyMembers.empty()) return;
  if (UIController* hud = Hud()) hud->EnableCallButton();
}

// Only switches the button off: one provoked enemy strictly inside sphereRadius is enough to leave
// it as it is.
void VelPlayer::CheckForNearbyEnemies() {
  const engine::Vector3 own = transform().position();
  for (Enemy* enemy : engine::Runtime::Get().scene().Listed<Enemy>()) {
    if (!enemy->IsProvoked()) continue;
    if (engine::Vector3::Distance(own, enemy->transform().position()) < sphereRadius) return;
  }
  if (UIController* hud = Hud()) hud->DisableCallButton();
}

void VelPlayer::JumpAndPlay() {
  if (state != Constants::kPlayerDead) Trigger(anim::kJumpAndPlay);
}

void VelPlayer::StopJumpAndPlay() {
  if (state != Constants::kPlayerDead) Trigger(anim::kIdle);
}

}  // namespace game
