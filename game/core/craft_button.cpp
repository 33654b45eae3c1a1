/*
 * Two buttons craft a magic or a tattoo from what their indicators show as collected. When
 * enabled, each one tests its indicators and hands the answer to a shared helper, which sets the
 * button's look and attaches the click. The click crafts through Controller, refreshes the crafted
 * indicator and runs the same test again. The test runs on enable and after a craft, not every
 * frame.
 */
#include "game/core/craft_button.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/core/controller.h"
#include "game/core/quest_item_indicators.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"
#include "game/core/ui_controller.h"

namespace game {
namespace {

void ShowChild(engine::GameObject& object, const char* name, bool show) {
  if (engine::Transform* child = object.transform().Find(name)) {
    child->gameObject().SetActive(show);
  }
}

/// Interactivity, the "active"/"deactive" children and the click listener follow `craftable`.
template <typename OnCraft>
void ShowCraftable(engine::Behaviour& owner, bool craftable, OnCraft onCraft) {
  engine::GameObject& object = owner.gameObject();
  ShowChild(object, "active", craftable);
  ShowChild(object, "deactive", !craftable);
  auto* button = object.GetComponent<engine::Button>();
  if (!button) return;
  button->interactable = craftable;
  // Cleared before adding, because this runs on every enable and after every craft; otherwise
  // listeners would pile up and one click would craft several times.
  button->onClick.RemoveAll();
  if (craftable) button->onClick.Add(onCraft, &owner);
}

void AfterCraft() {
  if (UIController* ui = Hud()) ui->UpdateUpgradesUI();
  if (SoundManager* sounds = Sounds()) sounds->PlayCraftSound();
}

}  // namespace

bool CraftButton::CanCraft() const {
  const auto* book = bookItem.Get();
  const auto* potion = potionItem.Get();
  const auto* other = otherMagicItem.Get();
  const auto* magic = magicItem.Get();
  // An unassigned indicator counts as "cannot craft", and so does a magic that is already set.
  return book && potion && other && magic && book->IsSet() && potion->IsSet() && other->IsSet() &&
         !magic->IsSet();
}

void CraftButton::OnEnable() {
  if (!magicItem.Get()) {
    engine::Log::Error("CraftButton", "no magic indicator assigned; nothing to craft");
  }
  Refresh();
}

void CraftButton::Refresh() {
  ShowCraftable(*this, CanCraft(), [this] { Craft(); });
}

// Does not test CanCraft itself: it relies on the click being attached only while that test holds.
void CraftButton::Craft() {
  auto* magic = magicItem.Get();
  if (!magic) return;
  Controller::CraftMagic(magic->type);
  magic->Refresh();
  // Crafted now: the button goes back to its "deactive" look and takes no more clicks.
  Refresh();
  AfterCraft();
}

bool TatooCraftButton::CanCraft() const {
  const auto* key = keyItem.Get();
  const auto* chest = chestItem.Get();
  const auto* tatoo = tatooItem.Get();
  return key && chest && tatoo && key->IsSet() && chest->IsSet() && !tatoo->IsSet();
}

void TatooCraftButton::OnEnable() {
  // A missing indicator is logged, yet Refresh still runs, so the button shows "deactive".
  if (!tatooItem.Get()) {
    engine::Log::Error("TatooCraftButton", "no tattoo indicator assigned; nothing to craft");
  }
  Refresh();
}

void TatooCraftButton::Refresh() {
  ShowCraftable(*this, CanCraft(), [this] { Craft(); });
}

void TatooCraftButton::Craft() {
  auto* tatoo = tatooItem.Get();
  if (!tatoo) return;
  Controller::CraftTatoo(tatoo->tatooNum);
  tatoo->Refresh();
  Refresh();
  AfterCraft();
}

}  // namespace game
