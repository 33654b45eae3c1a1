/*
 * Runs a parent's one-time meeting with the player as a state sequence: sitting, becoming family,
 * became family. OnTriggerEnter hands over to Play, which takes the controls away and schedules
 * ReturnToNormalRoutine to give them back. The renderer watch set up in Start removes the object
 * only in the last state, so going off screen while sitting or playing does nothing.
 */
#include "game/family/parent.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/renderer.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"
#include "game/family/family_episode.h"
#include "game/family/parent_renderer.h"
#include "game/player/vel_player.h"

namespace game {

void Parent::Fire(const char* trigger) { FireFamilyTrigger(myAnimator.Get(), trigger); }

void Parent::Start() {
  if (!myAnimator) {
    if (auto* m = model.Get()) myAnimator = m->GetComponentInChildren<engine::Animator>();
  }
  // Spheres that are not triggers are passed over; the first trigger among the object and its
  // children is taken.
  if (!interactionTrigger) {
    for (engine::SphereCollider* sphere :
         gameObject().GetComponentsInChildren<engine::SphereCollider>()) {
      if (sphere->isTrigger()) {
        interactionTrigger = sphere;
        break;
      }
    }
  }
  if (!myRenderer.empty()) {
    if (engine::Renderer* first = myRenderer.front().Get()) {
      auto& watch = first->gameObject().AddComponent<ParentRenderer>();
      engine::Ref<Parent> self(this);
      watch.OnGotInvisible = [self] {
        Parent* parent = self.Get();
        if (parent && parent->state == FamilyInteractionState::kBecameFamily) {
          engine::Destroy(parent->gameObject());
        }
      };
    }
  }
  // The name is the key by which Play cancels this, so a player arriving within 0.25 s does not
  // get a late sit over the play animation.
  Invoke("Sit", kSitDelay, [this] { Fire(anim::kSit); });
}

void Parent::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag(tags::kPlayer) || !interactionTrigger) return;
  // The volume goes on the first entry whatever the state, and the cleared reference turns later
  // entries away above.
  if (engine::Collider* volume = interactionTrigger.Get()) engine::Destroy(*volume);
  interactionTrigger.Reset();
  if (state == FamilyInteractionState::kSitting) Play();
}

void Parent::Play() {
  state = FamilyInteractionState::kBecomingFamily;
  CancelInvoke("Sit");
  FamilyEpisode::SetControls(false);
  Fire(anim::kJumpAndPlay);
  VelPlayer* player = SessionPlayer();
  if (player) {
    player->JumpAndPlay();
    engine::Vector3 to = player->transform().position() - transform().position();
    to.y = 0.f;
    // Turns about the vertical axis only, and not at all when the two stand on the same spot. A
    // player straight along +x gives atan2(1, 0), or 90 degrees.
    if (to.sqrMagnitude() > 1e-6f) {
      const engine::Vector3 own = transform().eulerAngles();
      transform().SetEulerAngles({own.x, std::atan2(to.x, to.z) * engine::Mathf::Rad2Deg, own.z});
    }
  }
  if (SoundManager* sounds = Sounds()) sounds->PlayCubPlaySound();
  if (GameController* session = Session()) session->ShowAchNotification("Playtime", 12);
  Invoke("ReturnToNormalRoutine", kPlaySeconds, [this] { ReturnToNormalRoutine(); });
}

void Parent::ReturnToNormalRoutine() {
  if (state != FamilyInteractionState::kBecomingFamily) return;
  state = FamilyInteractionState::kBecameFamily;
  FamilyEpisode::SetControls(true);
  Fire(anim::kIdle);
  if (VelPlayer* player = SessionPlayer()) player->StopJumpAndPlay();
  gameObject().layer = layers::kFamily;
}

}  // namespace game
