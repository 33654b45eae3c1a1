#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/time/routine.h"

namespace engine {

class Collider;
class Collision;

/// A component with game logic. The runtime calls its hooks in this order: Awake and OnEnable
/// when the object first becomes active (parents before children, in creation order), Start
/// before the first Update, then FixedUpdate per physics step, Update, LateUpdate each frame;
/// OnDisable and OnDestroy when disabled or destroyed. See ARCHITECTURE.md, "Objects".
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Named calls on the game clock; they run while the behaviour is disabled and its object
  // inactive, and end with CancelInvoke or the behaviour's destruction.
  void Invoke(std::string_view name, float delay, std::function<void()> fn);
  void InvokeRepeating(std::string_view name, float delay, float rate, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;
  bool IsInvoking() const;

  // Routines stop when the behaviour is destroyed or its object deactivated.
  RoutineHandle StartRoutine(Routine routine);
  RoutineHandle StartRoutine(std::string_view name, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutine(std::string_view name);
  void StopAllRoutines();

  // Hooks. Public so that systems (physics, animation, visibility) can deliver them; game code
  // calls them only on itself.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base versions of the three frame hooks take the behaviour off that hook's list: the
  // scene visits a behaviour only for the hooks it overrides.
  virtual void FixedUpdate() { frameHooks_ &= ~kFixedUpdateHook; }
  virtual void Update() { frameHooks_ &= ~kUpdateHook; }
  virtual void LateUpdate() { frameHooks_ &= ~kLateUpdateHook; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  /// An animation event of the animator on this object; `name` is the handler's name.
  virtual void OnAnimationEvent(std::string_view /*name*/) {}

 private:
  friend class Scene;
  static constexpr uint8_t kFixedUpdateHook = 1;
  static constexpr uint8_t kUpdateHook = 2;
  static constexpr uint8_t kLateUpdateHook = 4;
  uint64_t attachIndex_ = 0;  // order of attachment in its scene: the order hooks run in
  uint8_t frameHooks_ = kFixedUpdateHook | kUpdateHook | kLateUpdateHook;  // still thought used
  uint8_t listedIn_ = 0;  // the scene's hook lists that hold it
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not yet
};

}  // namespace engine
