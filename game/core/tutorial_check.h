#pragma once

#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

/// Marks an object whose appearance is worth a first-time hint: each time it becomes active
/// the scene's tutorial controller is asked for the hint named as the object.
class TutorialCheck : public engine::Behaviour {
 public:
  bool shouldPauseGame = false;

  void OnEnable() override;
};

/// Activates `hint` (an object carrying a TutorialCheck, if any) the first time `condition` holds,
/// for situations no single object's appearance stands for: the first steps, a creature close by, a
/// meter running low. Checked every frame, paused game included, with the scene's state only.
class TutorialCue : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> hint;
  std::function<bool()> condition;
  /// Run when the condition first holds, after the hint is activated; optional.
  std::function<void()> action;

  bool fired() const { return fired_; }

  void Update() override;

 private:
  bool fired_ = false;
};

}  // namespace game
