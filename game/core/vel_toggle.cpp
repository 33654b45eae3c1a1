/*
 * Sets up one catalogue item for display and can be called again to reuse it for another entry.
 * Selections travel from the toggle's event to onClickCallback.
 */
#include "game/core/vel_toggle.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"

namespace game {

void VelToggle::Init(const std::string& sprite, int32_t index, bool isOn, bool isUnlocked) {
  engine::GameObject& object = gameObject();
  toggle = object.GetComponent<engine::Toggle>();
  engine::Toggle* t = toggle.Get();
  // One selection handler at a time: a reused item forgets what it was before.
  if (t && selected_) t->onValueChanged.Remove(selected_);
  selected_ = {};
  if (t) {
    t->interactable = true;
    // Set while no handler of this item is attached, so showing the starting state does not count
    // as a selection.
    t->SetIsOn(isOn);
  }
  if (engine::Transform* locked = object.transform().Find("ico_locked")) {
    locked->gameObject().SetActive(!isUnlocked);
  }
  if (object.transform().childCount() > 0) {
    if (auto* picture =
            object.transform().GetChild(0)->gameObject().GetComponent<engine::Image>()) {
      picture->sprite = sprite;
    }
  }
  if (t) {
    selected_ = t->onValueChanged.Add(
        [this, index, isUnlocked](bool on) {
          // Index and lock state are fixed at Init, while the callback is read when the event
          // fires, so it may be assigned later.
          if (on && onClickCallback) onClickCallback(index, isUnlocked);
        },
        this);
  }
  object.SetActive(true);
}

}  // namespace game
