/*
 * Switches a button's images, label and interactivity together, restoring colours saved by index
 * on first use.
 */
#include "game/core/enable_disable_button.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

void EnableDisableButton::Init() {
  if (auto* t = text.Get()) normalTextColor = t->color;
  normalColors.clear();
  for (const engine::Ref<engine::Image>& image : images) {
    auto* i = image.Get();
    // A missing image still gets an entry, so both lists keep the same indexes.
    normalColors.push_back(i ? i->color : engine::Color::white);
  }
  initialized_ = true;
}

void EnableDisableButton::Enable(bool enable) {
  // Colours are captured before the first change, never after a grey-out.
  if (!initialized_) Init();
  for (size_t n = 0; n < images.size(); ++n) {
    auto* image = images[n].Get();
    if (!image) continue;
    if (!enable) {
      image->color = disabledColor;
    } else if (n < normalColors.size()) {
      // Images added after Init have no saved colour and are left as they are.
      image->color = normalColors[n];
    }
  }
  if (auto* t = text.Get()) t->color = enable ? normalTextColor : disabledColor;
  if (auto* b = button.Get()) b->interactable = enable;
}

}  // namespace game
