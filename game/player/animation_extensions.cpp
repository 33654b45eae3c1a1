#include "game/player/animation_extensions.h"

#include <optional>
#include <utility>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/time/time.h"

namespace game {
namespace {

/// Holds a clip's own speed at 0 while a routine drives it, and gives it back however the
/// routine ends (finished, or stopped with its behaviour).
class HeldSpeed {
 public:
  HeldSpeed(engine::Ref<engine::Animation> animation, std::string clip)
      : animation_(std::move(animation)), clip_(std::move(clip)) {
    if (engine::AnimationState* state = State()) {
      speed_ = state->speed;
      state->speed = 0.f;
    }
  }
  ~HeldSpeed() {
    if (engine::AnimationState* state = State()) state->speed = speed_;
  }
  HeldSpeed(const HeldSpeed&) = delete;
  HeldSpeed& operator=(const HeldSpeed&) = delete;

 private:
  engine::AnimationState* State() const {
    engine::Animation* a = animation_.Get();
    return a ? a->GetState(clip_) : nullptr;
  }
  engine::Ref<engine::Animation> animation_;
  std::string clip_;
  float speed_ = 1.f;
};

}  // namespace

engine::Routine AnimationExtensions::Play(engine::Ref<engine::Animation> animation,
                                          std::string clipName, bool useTimeScale,
                                          std::function<void()> onComplete) {
  engine::Animation* player = animation.Get();
  if (!player) co_return;
  if (useTimeScale) {
    player->Play(clipName);
    co_return;
  }
  if (!player->Play(clipName)) {  // logged by Play
    if (onComplete) onComplete();
    co_return;
  }
  // The routine moves the clip itself; the player's own game-clock step holds still.
  std::optional<HeldSpeed> held;
  held.emplace(animation, clipName);
  double last = engine::Time::realtimeSinceStartup();
  double progress = 0.0;  // real seconds into the current pass
  while (true) {
    co_await engine::WaitEndOfFrame();
    player = animation.Get();
    if (!player) co_return;  // the object went with its clip player
    engine::AnimationState* state = player->GetState(clipName);
    if (!state || !state->enabled) break;  // stopped from elsewhere
    const double now = engine::Time::realtimeSinceStartup();
    progress += now - last;
    last = now;
    if (progress >= state->length) {
      if (state->loop) {
        progress = 0.0;
      } else {
        state->SetNormalizedTime(1.f);
        player->Sample();
        player->Stop();
        break;
      }
    }
    state->SetNormalizedTime(static_cast<float>(progress / state->length));
    player->Sample();
  }
  held.reset();
  if (onComplete) onComplete();
}

}  // namespace game
