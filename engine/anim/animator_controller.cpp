/*
 * Builds the parameter records an animation state machine is declared with. Each factory starts
 * from a default record and sets the name, the type tag and, except for triggers, the one default
 * that belongs to that type; the other defaults keep their initial zero or false.
 */
#include "engine/anim/animator_controller.h"

#include <utility>

namespace engine {

AnimatorParameter AnimatorParameter::Float(std::string name, float value) {
  AnimatorParameter p;
  p.name = std::move(name);
  p.type = AnimatorParameterType::kFloat;
  p.defaultFloat = value;
  return p;
}

AnimatorParameter AnimatorParameter::Int(std::string name, int value) {
  AnimatorParameter p;
  p.name = std::move(name);
  p.type = AnimatorParameterType::kInt;
  p.defaultInt = value;
  return p;
}

AnimatorParameter AnimatorParameter::Bool(std::string name, bool value) {
  AnimatorParameter p;
  p.name = std::move(name);
  p.type = AnimatorParameterType::kBool;
  p.defaultBool = value;
  return p;
}

// Takes no default value, so defaultBool stays false.
AnimatorParameter AnimatorParameter::Trigger(std::string name) {
  AnimatorParameter p;
  p.name = std::move(name);
  p.type = AnimatorParameterType::kTrigger;
  return p;
}

}  // namespace engine
