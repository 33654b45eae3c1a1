/*
 * Answers whether an animator has a named parameter, treating a null animator as having none.
 */
#include "game/player/animator_extensions.h"

#include "engine/anim/animator.h"

namespace game {

bool AnimatorExtensions::ContainsParam(const engine::Animator* animator, std::string_view name) {
  return animator && animator->HasParameter(name);
}

}  // namespace game
