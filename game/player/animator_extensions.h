#pragma once

#include <string_view>

namespace engine {
class Animator;
}  // namespace engine

namespace game {

/// Small animator helpers shared by the creatures, the family and the cutscenes.
struct AnimatorExtensions {
  /// Whether `animator` has a parameter of exactly this name (case-sensitive); false without an
  /// animator or for one without parameters.
  static bool ContainsParam(const engine::Animator* animator, std::string_view name);
};

}  // namespace game
