#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "game/family/family_interaction_state.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
class Renderer;
}  // namespace engine

namespace game {

/// A parent of the cat, sitting in the world with a trigger volume. The first time the player
/// walks in, the two jump and play for 4 s with the controls off; afterwards the parent leaves
/// the next time no camera sees it.
class Parent : public engine::Behaviour {
 public:
  static constexpr float kSitDelay = 0.25f;   // seconds after start
  static constexpr float kPlaySeconds = 4.f;  // of the episode

  engine::Ref<engine::GameObject> model;
  std::vector<engine::Ref<engine::Renderer>> myRenderer;
  engine::Ref<engine::Collider> interactionTrigger;  // found on the object when not set
  int32_t parentIndex = 0;
  engine::Ref<engine::Animator> myAnimator;
  FamilyInteractionState state = FamilyInteractionState::kSitting;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void Fire(const char* trigger);
  void Play();
  void ReturnToNormalRoutine();
};

}  // namespace game
