#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace game {

class BookUIItem;
class ChestItemUI;
class KeyItemUI;
class MagicItemUI;
class OtherMagicUIItem;
class PotionUIItem;
class TatooItemUI;

/// Crafts one magic kind from a book, a potion and another magic item, the kinds named by the
/// recipe's indicators. Each time it is enabled it works out whether it can craft and shows its
/// child "active" or "deactive" to match. Sits on the object of its button.
class CraftButton : public engine::Behaviour {
 public:
  engine::Ref<BookUIItem> bookItem;
  engine::Ref<PotionUIItem> potionItem;
  engine::Ref<OtherMagicUIItem> otherMagicItem;
  engine::Ref<MagicItemUI> magicItem;  // its type is the magic crafted

  bool CanCraft() const;
  void OnEnable() override;

 private:
  void Refresh();
  void Craft();
};

/// Crafts one tattoo (the tattoo indicator's number) from a key and a chest.
class TatooCraftButton : public engine::Behaviour {
 public:
  engine::Ref<KeyItemUI> keyItem;
  engine::Ref<ChestItemUI> chestItem;
  engine::Ref<TatooItemUI> tatooItem;

  bool CanCraft() const;
  void OnEnable() override;

 private:
  void Refresh();
  void Craft();
};

}  // namespace game
