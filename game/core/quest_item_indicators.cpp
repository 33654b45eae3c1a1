/*
 * Sets an object's toggle to match a record; an object without a Toggle is left alone.
 */
#include "game/core/quest_item_indicators.h"

#include "engine/core/game_object.h"
#include "engine/ui/toggle.h"

namespace game {

void ShowRecord(engine::GameObject& object, bool set) {
  if (auto* toggle = object.GetComponent<engine::Toggle>()) toggle->SetIsOnWithoutNotify(set);
}

}  // namespace game
