#pragma once

#include <string>
#include <vector>

namespace engine {

enum class AnimatorParameterType { kFloat, kInt, kBool, kTrigger };

/// A named value transitions test. A trigger is a bool that the transition using it clears.
struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::kFloat;
  float defaultFloat = 0.f;
  int defaultInt = 0;
  bool defaultBool = false;  // bools and triggers

  static AnimatorParameter Float(std::string name, float value = 0.f);
  static AnimatorParameter Int(std::string name, int value = 0);
  static AnimatorParameter Bool(std::string name, bool value = false);
  static AnimatorParameter Trigger(std::string name);
};

/// kIf / kIfNot test bools and triggers; the comparisons test floats and ints against the
/// threshold (kEquals / kNotEqual are meant for ints; on a float they compare exactly).
enum class AnimatorConditionMode { kIf, kIfNot, kGreater, kLess, kEquals, kNotEqual };

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::kIf;
  float threshold = 0.f;
};

/// A clip-like state: it only has a length; the renderer poses models from its normalised time.
struct AnimatorState {
  std::string name;
  float length = 1.f;  // seconds at speed 1; must be > 0
  bool loop = false;
  float speed = 1.f;  // multiplies the animator's speed
};

/// Leaves `from` (or any state when `from` is empty) for `to` when every condition holds, and,
/// with an exit time, only once the state's normalised time reaches `exitTime` (on a looping
/// state: at exitTime, exitTime + 1, ... of each pass).
struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.f;  // normalised
  /// Only for transitions from any state: may restart the state it leads to.
  bool canTransitionToSelf = true;
};

/// Calls OnAnimationEvent(functionName) on the behaviours of the animator's object when the
/// state's normalised time passes `normalizedTime` (0..1); once per pass of a looping state.
struct AnimationEvent {
  std::string state;
  float normalizedTime = 0.f;
  std::string functionName;
};

/// A state machine built in code and handed to Animator::SetController.
struct AnimatorController {
  std::string name;
  std::vector<AnimatorState> states;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorTransition> transitions;  // tried in order; any-state ones first
  std::vector<AnimationEvent> events;
  std::string defaultState;  // empty: the first state
};

}  // namespace engine
