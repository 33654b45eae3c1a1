/*
 * Plays a birth as a chain of timed calls that ends in a reload of the active scene. Init() pins
 * the mate and schedules GiveBirth(), which in turn schedules StopHowling() and FadeIn(). The end
 * of the fade, or the lack of a fader, leads to Finish().
 */
#include "game/family/family_birth.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/physics/rigidbody.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"
#include "game/environment/fade_in_fade_out.h"
#include "game/family/family_controller.h"
#include "game/family/family_episode.h"
#include "game/family/family_member.h"
#include "game/player/vel_player.h"

namespace game {

void FamilyBirth::Fire(const char* trigger) { FireFamilyTrigger(modelAnimator.Get(), trigger); }

void FamilyBirth::Init(engine::Animator* animator, engine::Rigidbody* rigidbody) {
  if (rigidbody) {
    rigidbody->SetVelocity(engine::Vector3::zero);
    rigidbody->SetConstraints(engine::RigidbodyConstraints::kFreezeAll);
  }
  modelAnimator = animator;
  Fire(anim::kTired);
  Invoke("GiveBirth", kTiredSeconds, [this] { GiveBirth(); });
}

void FamilyBirth::GiveBirth() {
  if (GameController* session = Session()) session->ShowAchNotification("A Baby is Born", 12);
  SoundManager* sounds = Sounds();
  if (sounds) sounds->PlayCubBornSound();
  VelPlayer* player = SessionPlayer();
  if (player) player->Howl(false);
  if (sounds) sounds->PlayCallSound();
  if (player) player->MakeFamilyMembersHowl();
  if (FamilyController* family = FamilyController::Shared()) family->ShowCub();
  Invoke("StopHowling", kHowlSeconds, [this] { StopHowling(); });
  // Due 2 s before StopHowling(); if the birth finishes within that gap, destroying this component
  // cancels the stop.
  Invoke("FadeIn", kFadeAfter, [this] { FadeIn(); });
}

void FamilyBirth::StopHowling() {
  if (VelPlayer* player = SessionPlayer()) {
    player->StopHowling(false);
    player->StopFamilyMembersHowl();
  }
  // FamilyMember::PlaceInfrontOfPlayer() disabled the mate's component right after Init(), so it
  // is switched on again here.
  if (auto* mate = GetComponent<FamilyMember>()) {
    mate->SetEnabled(true);
    mate->StopBirth();
  }
  Fire(anim::kIdle);
}

void FamilyBirth::FadeIn() {
  FamilyController* family = FamilyController::Shared();
  FadeInFadeOut* fader = family ? family->fadeInFadeOut.Get() : nullptr;
  if (!fader) {
    Finish();  // nothing to fade: the birth ends at once
    return;
  }
  // The callback may run after this component is gone, so it holds a Ref and does nothing once
  // that is empty.
  engine::Ref<FamilyBirth> self(this);
  fader->onFadeInComplete = [self] {
    if (FamilyBirth* birth = self.Get()) birth->Finish();
  };
  fader->FadeIn();
}

void FamilyBirth::Finish() {
  if (finished_) return;
  finished_ = true;
  // Recorded before the reload, because members read the unlocked and friend records when they
  // start in the new scene.
  FamilyController::CubBorned();
  engine::SceneManager::Load(engine::SceneManager::ActiveSceneName());
  engine::Destroy(*this);
}

}  // namespace game
