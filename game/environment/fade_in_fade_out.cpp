/*
 * Fades an image's alpha with tweens, chaining the fade in to the fade out through its completion
 * handler. With the default interval a full FadeIn takes 0.5 s in, 1 s held and 0.5 s out, 2 s in
 * all.
 */
#include "game/environment/fade_in_fade_out.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/tween.h"

namespace game {
namespace {

engine::Image* Cover(engine::GameObject& object) {
  auto* image = object.GetComponent<engine::Image>();
  if (!image) engine::Log::Error("FadeInFadeOut", "there is no image to fade on its object");
  return image;
}

}  // namespace

void FadeInFadeOut::FadeIn() {
  engine::Image* image = Cover(gameObject());
  if (!image) return;
  gameObject().SetActive(true);
  // Ends a fade still running on this image, which would otherwise go on writing the same alpha.
  engine::Tween::Kill(*image);
  image->color.a = 0.f;
  engine::Tween::Fade(*image, 1.f, fadeInterval)
      .SetEase(engine::Ease::kLinear)
      .OnComplete([this, image] {
        image->color.a = 1.f;  // opaque for the hold, whatever the last frame left
        // The fade out is queued before the callback runs, so the callback cannot delay it by
        // returning late.
        FadeOut();
        if (onFadeInComplete) onFadeInComplete();
      });
}

void FadeInFadeOut::FadeOut() {
  engine::Image* image = Cover(gameObject());
  if (!image) return;
  gameObject().SetActive(true);
  engine::Tween::Kill(*image);
  // No starting alpha is set here: the fade runs from whatever the image has.
  engine::Tween::Fade(*image, 0.f, fadeInterval)
      .SetDelay(kHoldSeconds)
      .SetEase(engine::Ease::kLinear)
      .OnComplete([this] {
        // The callback runs while the object is still active; hiding it comes last.
        if (onFadeOutComplete) onFadeOutComplete();
        gameObject().SetActive(false);
      });
}

}  // namespace game
