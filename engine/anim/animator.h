#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"

namespace engine {

/// What GetCurrentStateInfo reports. normalizedTime counts passes: 0..1 in the first, and it
/// keeps growing (1.5 is half-way through the second pass of a looping state; a finished
/// non-looping state reads >= 1 until it is left).
struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0.f;
  float length = 0.f;  // seconds at speed 1
  bool loop = false;
  float speed = 1.f;  // the state's own speed

  bool IsName(std::string_view stateName) const { return name == stateName; }
};

/// Runs an AnimatorController on its object. Setting a parameter evaluates the transitions at
/// once: when one applies the state switches inside the Set call (no cross-fade), so the next
/// read sees the new state, and the triggers it tested are cleared. Time advances in the
/// animation step of the frame by the game's frame time, so nothing moves at time scale 0 or
/// while the animator is disabled; exit-time transitions and animation events happen there.
/// Unless keepAnimatorStateOnDisable is set, an animator that was disabled (or whose object was
/// deactivated) starts again from the default state with default parameters when re-enabled.
class Animator final : public Behaviour {
 public:
  /// Replaces the controller and enters its default state with default parameters. An invalid
  /// transition, condition or event is logged and left out; a controller without states
  /// leaves the animator empty.
  void SetController(AnimatorController controller);
  bool hasController() const { return current_ >= 0; }
  const AnimatorController& controller() const { return source_; }

  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  void SetInt(std::string_view name, int value) { SetInteger(name, value); }
  int GetInteger(std::string_view name) const;
  /// Bools and triggers.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  /// Exact, case-sensitive name.
  bool HasParameter(std::string_view name) const;

  /// Only layer 0 exists.
  AnimatorStateInfo GetCurrentStateInfo(int layerIndex = 0) const;
  /// Enters `stateName` at once at `normalizedTime`, whatever the transitions say.
  void Play(std::string_view stateName, float normalizedTime = 0.f);

  float speed = 1.f;  // multiplies every state's speed; below 0 reads as 0
  bool keepAnimatorStateOnDisable = false;
  /// Raised on every state entry (also restarts and Play) with the old and the new state's
  /// names; the old one is empty on the first entry.
  Event<std::string_view, std::string_view> onStateChanged;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimationSystem;

  struct Parameter {
    AnimatorParameter def;
    float f = 0.f;
    int i = 0;
    bool b = false;
  };
  struct Condition {
    int parameter;
    AnimatorConditionMode mode;
    float threshold;
  };
  struct Transition {
    int from;  // -1: any state
    int to;
    std::vector<Condition> conditions;
    bool hasExitTime;
    float exitTime;
    bool canTransitionToSelf;
  };
  struct StateEvent {
    float time;  // normalised, 0..1
    std::string functionName;
  };
  struct State {
    AnimatorState def;
    std::vector<StateEvent> events;  // by time
  };

  /// Advances by `deltaTime` game seconds; called by the animation system.
  void Step(float deltaTime);

  void Compile();
  void ResetParameters();
  void Enter(int state, float normalizedTime);
  bool TryImmediateTransition();
  void Take(const Transition& transition);
  bool ConditionsHold(const Transition& transition) const;
  /// The normalised time in [from, to] at which `t` fires, or a negative value.
  double ExitTimeDue(const Transition& t, double from, double to) const;
  /// Fires the current state's events in (from, to], or [from, to] when `inclusive`. Returns
  /// false when a handler switched the state or turned the animator off.
  bool FireEvents(double from, double to, bool inclusive);
  bool Dispatch(const std::string& functionName);

  /// Index of the parameter `name` if it has type `a` or `b`; otherwise warns once and gives -1.
  int Lookup(std::string_view name, AnimatorParameterType a, AnimatorParameterType b,
             const char* kind) const;
  void WarnOnce(std::string_view key, const std::string& message) const;
  void Live();  // after a Set call
  int StateIndex(std::string_view name) const;

  AnimatorController source_;
  std::vector<State> states_;
  std::vector<Parameter> parameters_;
  std::vector<Transition> transitions_;  // any-state ones first
  int defaultState_ = -1;

  int current_ = -1;
  double normalizedTime_ = 0.0;
  bool justEntered_ = false;      // no time has passed in the current state yet
  bool entryEventsOwed_ = false;  // events at the entry time fire in the next step
  uint64_t entrySerial_ = 0;      // counts entries, so a handler's switch is noticed
  bool rewindOnEnable_ = false;
  bool registered_ = false;
  mutable std::unordered_set<std::string> warned_;
};

}  // namespace engine
