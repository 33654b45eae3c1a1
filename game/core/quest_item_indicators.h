#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "game/core/controller.h"
#include "game/core/magic_type.h"
#include "game/core/quest_item_types.h"

namespace engine {
class GameObject;
}

namespace game {

/// Turns the toggle on `object` on or off without raising its change event.
void ShowRecord(engine::GameObject& object, bool set);

/// A toggle that shows whether one progress record is set; it reads the record each time it is
/// enabled and whenever Refresh is called. Sits on the object of the toggle it drives.
template <typename Kind, bool (*kIsSet)(Kind)>
class QuestItemIndicator : public engine::Behaviour {
 public:
  Kind type{};

  bool IsSet() const { return kIsSet(type); }
  void Refresh() { ShowRecord(gameObject(), IsSet()); }
  void OnEnable() override { Refresh(); }
};

class BookUIItem : public QuestItemIndicator<BookType, &Controller::IsBookUnlocked> {};
class ChestItemUI : public QuestItemIndicator<ChestType, &Controller::IsChestUnlocked> {};
class GemItemUI : public QuestItemIndicator<GemType, &Controller::IsGemUnlocked> {};
class KeyItemUI : public QuestItemIndicator<KeyType, &Controller::IsKeyUnlocked> {};
class PotionUIItem : public QuestItemIndicator<PotionType, &Controller::IsPotionUnlocked> {};
class OtherMagicUIItem
    : public QuestItemIndicator<OtherMagicItemType, &Controller::IsOtherMagicItemUnlocked> {};
class MagicItemUI : public QuestItemIndicator<MagicType, &Controller::IsMagicCrafted> {};

/// The indicator of a crafted tattoo.
class TatooItemUI : public engine::Behaviour {
 public:
  int32_t tatooNum = 0;

  bool IsSet() const { return Controller::IsTatooCrafted(tatooNum); }
  void Refresh() { ShowRecord(gameObject(), IsSet()); }
  void OnEnable() override { Refresh(); }
};

}  // namespace game
