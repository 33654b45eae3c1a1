#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "game/core/quest_item_types.h"

namespace engine {
class Animator;
class GameObject;
class Renderer;
}  // namespace engine

namespace game {

class Enemy;

/// Sits on the nymph's animated model; the end of its petal-blowing clip calls
/// BlowPetalsComplete through an animation event.
class NymphModel : public engine::Behaviour {
 public:
  static constexpr std::string_view kBlowPetalsCompleteEvent = "BlowPetalsComplete";
  std::function<void(NymphModel&)> onBlowPetalsCompleteAction;

  void BlowPetalsComplete() {
    if (onBlowPetalsCompleteAction) onBlowPetalsCompleteAction(*this);
  }
  void OnAnimationEvent(std::string_view name) override {
    if (name == kBlowPetalsCompleteEvent) BlowPetalsComplete();
  }
};

/// Sits on the object of the nymph's first renderer and reports when no camera sees it.
class NymphRenderer : public engine::Behaviour {
 public:
  std::function<void(NymphRenderer&)> onBecameInvisibleAction;
  void OnBecameInvisible() override {
    if (onBecameInvisibleAction) onBecameInvisibleAction(*this);
  }
};

/// A forest spirit that hands over a key, a potion or free points when the cat touches it, blows
/// petals and flies off. Key and potion nymphs leave once their gift is owned; a points nymph
/// is back in every session and pays each time.
class Nymph : public engine::Behaviour {
 public:
  enum PickUpType : int32_t { kPotion = 0, kKey = 1, kPoints = 2 };
  enum NymphState : int32_t { kIdle = 0, kBlowPetals = 1, kFly = 2 };
  static constexpr float kSpeed = 20.f;        // degrees per second of the held item's spin
  static constexpr float kFlySpeed = 15.f;     // units per second up, 0.75 of kSpeed
  static constexpr int32_t kItemReward = 200;  // adventure points for a key or potion
  static constexpr float kShotSeconds = 2.f;
  static constexpr float kOwnedCheckDelay = 0.3f;

  std::vector<engine::Ref<Enemy>> guardingEnemies;
  PickUpType pickUpType = kPoints;
  engine::Ref<engine::GameObject> pickingObj;
  PotionType potionType = PotionType::kRed;
  KeyType keyType = KeyType::kGold;
  std::string actionAnimKey = "BlowPetals";
  int32_t freePoints = 0;

  NymphState state() const { return state_; }

  /// The cat touched the nymph; only an idle nymph gives.
  void PickUp();
  void CheckForAlreadyQuestCompletion();
  void DestroySelf();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnBlowPetalsComplete(NymphModel& model);
  void OnRendererBecomeInvisible(NymphRenderer& renderer);
  void RemoveMarker();

  NymphState state_ = kIdle;
  engine::Ref<engine::Animator> myAnimator;
  engine::Ref<NymphModel> model_;
  engine::Ref<NymphRenderer> myRenderer;
  bool usesCamera_ = false;
};

}  // namespace game
