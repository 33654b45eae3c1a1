/*
 * Steps the registered animators in order, and lets their event handlers register or unregister
 * animators while the loop runs. During a step Unregister just nulls the entry, which keeps the
 * indices steady, and the null entries are erased once the loop is done.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"

namespace engine {

void AnimationSystem::FrameStep(float deltaTime) {
  stepping_ = true;
  // Animators enabled by an event handler start with the next frame.
  const size_t count = animators_.size();
  // Indexing stays valid when a Register inside Step reallocates the vector, which would
  // invalidate iterators.
  for (size_t i = 0; i < count; ++i) {
    if (Animator* a = animators_[i].Get()) a->Step(deltaTime);
  }
  stepping_ = false;
  std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

void AnimationSystem::Register(Animator& animator) {
  const bool known = std::any_of(animators_.begin(), animators_.end(),
                                 [&](const Ref<Animator>& r) { return r.Get() == &animator; });
  if (!known) animators_.emplace_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
  for (Ref<Animator>& r : animators_) {
    if (r.Get() == &animator) r.Reset();
  }
  if (!stepping_) std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

size_t AnimationSystem::animatorCount() const {
  return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(),
                                           [](const Ref<Animator>& r) { return bool(r); }));
}

}  // namespace engine
