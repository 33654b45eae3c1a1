/*
 * Runs the appearance screen on a working copy of the choices, which is loaded and bounded on
 * enable and written back on disable. A selector toggle changes the character or the page and
 * leads to BuildPage, which fills the option toggles and gives them callbacks; a clicked option
 * updates the working copy, the preview and the purchase button. Much of this depends on
 * editorType and characterIndex, so both must be set before the chosen option or its lock state is
 * asked for. Locked options can be tried on, but only purchased ones reach the store or the
 * player.
 */
#include "game/core/character_editor.h"

#include <algorithm>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/number_format.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "game/core/controller.h"
#include "game/core/scene_contract.h"
#include "game/core/session_access.h"
#include "game/core/sound_manager.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_toggle.h"
#include "game/player/vel_player.h"

namespace game {
namespace {

// The selectors tell their toggles apart by parts of the object name, so renaming a toggle in the
// scene can change or break what it selects.
bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

/// An index into a list of `size` entries, or 0 when it points outside it (a stored choice from
/// a larger catalogue, or a damaged record).
int32_t Bounded(int32_t index, size_t size) {
  // With 10 entries, 9 stays 9, while 10 and -1 become 0. An empty list also gives 0, so callers
  // must still check for emptiness before indexing.
  return index >= 0 && static_cast<size_t>(index) < size ? index : 0;
}

/// The toggle of `group` that is on and on a visible object.
const engine::Toggle* ActiveToggle(const engine::Ref<engine::ToggleGroup>& group) {
  const engine::ToggleGroup* g = group.Get();
  if (!g) return nullptr;
  for (const engine::Toggle* toggle : g->ActiveToggles()) {
    if (toggle->gameObject().activeInHierarchy()) return toggle;
  }
  return nullptr;
}

}  // namespace

// [SECTION] Opening and closing

void CharacterEditor::OpenMe() { gameObject().SetActive(true); }

// The order matters: the choices are loaded and characterIndex is made valid before BuildPage and
// PreviewCharacter read them.
void CharacterEditor::OnEnable() {
  isOpen_ = true;
  if (auto* stand = previewStand.Get()) stand->SetActive(true);
  hidden_.clear();
  for (const auto& covered : coveredScreens) {
    engine::GameObject* screen = covered.Get();
    // Only screens that are active themselves are hidden and remembered, so OnDisable does not
    // bring up one that was already off.
    if (!screen || !screen->activeSelf()) continue;
    screen->SetActive(false);
    hidden_.push_back(covered);
  }
  if (auto* animator = characterAnimator.Get()) {
    animator->SetEnabled(true);
    animator->SetTrigger(anim::kIdle);
  }
  // Stored indexes are cut to the catalogues here because later code uses them as positions in
  // mats and tatooTextures.
  for (int32_t i = 0; i < kCharacterCount; ++i) {
    charactersTextureIndexes[static_cast<size_t>(i)] =
        Bounded(Controller::GetTextureIndex(i), mats.size());
    charactersTatooIndexes[static_cast<size_t>(i)] =
        Bounded(Controller::GetTatooIndex(i), tatooTextures.size());
  }
  callSoundIndex = Bounded(Controller::GetCallSoundIndex(), callSounds.size());
  // A member who left the family since the last visit cannot stay selected.
  if (!IsCharacterSelectable(characterIndex)) characterIndex = 0;
  // The toggle is matched to the selection without notifying, so its handler does not play a click
  // or rebuild the page during opening.
  if (auto* main = mainCharacterToggle.Get(); main && characterIndex == 0) {
    main->SetIsOnWithoutNotify(true);
  }
  UpdateCurrencyText();
  // The source is made on the first opening and kept for later ones. Its volume is only a starting
  // value, as SelectedCallSound sets it again before each preview.
  if (!callSoundSource) {
    auto& source = gameObject().AddComponent<engine::AudioSource>();
    source.loop = false;
    source.playOnAwake = false;
    source.volume = Controller::GetSFXValue();
    source.minDistance = 1.f;
    source.maxDistance = 500.f;
    callSoundSource = &source;
  }
  // The page follows the type toggle that is on and visible; with none, the coats are shown.
  if (const engine::Toggle* page = ActiveToggle(typeToggleGroup)) {
    OnSelectTypeToggle(*page);
  } else {
    BuildPage(EditorType::kTexture);
  }
  PreviewCharacter();
  for (const auto& item : babyItems) {
    if (auto* object = item.Get()) object->SetActive(canEditBaby);
  }
}

void CharacterEditor::OnDisable() {
  // A disable without a matching enable must not get through: the working copy would not have been
  // loaded, and StoreChoices could write its default zeros over the player's choices.
  if (!isOpen_) return;
  isOpen_ = false;
  if (auto* animator = characterAnimator.Get()) animator->SetEnabled(false);
  if (auto* stand = previewStand.Get()) stand->SetActive(false);
  for (const auto& covered : hidden_) {
    if (auto* screen = covered.Get()) screen->SetActive(true);
  }
  hidden_.clear();
  // Storing comes last and uses the working copy, whichever way the screen was closed.
  StoreChoices();
}

void CharacterEditor::StoreChoices() {
  // An option that was only tried on is skipped, so the store keeps its earlier value. With coat 3
  // stored and unowned coat 5 on the preview, closing leaves 3 in the store, and the next opening
  // loads 3 again.
  Controller::Together([this] {
    for (int32_t i = 0; i < kCharacterCount; ++i) {
      const int32_t coat = charactersTextureIndexes[static_cast<size_t>(i)];
      const int32_t tatoo = charactersTatooIndexes[static_cast<size_t>(i)];
      if (Controller::IsTexturePurchased(i, coat)) Controller::SetTextureIndex(i, coat);
      if (Controller::IsTatooPurchased(i, tatoo)) Controller::SetTatooIndex(i, tatoo);
    }
    if (Controller::IsCallSoundPurchased(callSoundIndex)) {
      Controller::SetCallSoundIndex(callSoundIndex);
    }
  });
}

// [SECTION] Selectors

void CharacterEditor::OnCharacterTogglePressed() {
  if (const engine::Toggle* toggle = ActiveToggle(characterToggleGroup)) {
    OnSelectCharacterToggle(*toggle);
  }
}

void CharacterEditor::OnTypeTogglePressed() {
  if (const engine::Toggle* toggle = ActiveToggle(typeToggleGroup)) OnSelectTypeToggle(*toggle);
  PlayButtonSound();
}

void CharacterEditor::OnSelectCharacterToggle(const engine::Toggle& toggle) {
  const std::string_view name = toggle.gameObject().name;
  // Starting from the current selection means that a name matching none of the parts keeps the
  // character as it is.
  int32_t chosen = characterIndex;
  if (Contains(name, "main")) {
    chosen = 0;
  } else if (Contains(name, "mate")) {
    chosen = 1;
  } else if (Contains(name, "family")) {
    // "family_2" also contains "family", so the longer name has to be tested: "family_2" gives 3
    // and any other family name gives 2.
    chosen = Contains(name, "family_2") ? 3 : 2;
  } else if (Contains(name, "offspring")) {
    chosen = 4;
  }
  // A toggle set from code may name a member who is not (yet) in the family.
  if (IsCharacterSelectable(chosen)) characterIndex = chosen;
  PlayButtonSound();
  PreviewCharacter();
  // Call sounds do not belong to a character, so choosing one while on that page leads to the
  // coats; the tattoo page stays open.
  BuildPage(editorType == EditorType::kTatoo ? EditorType::kTatoo : EditorType::kTexture);
}

void CharacterEditor::OnSelectTypeToggle(const engine::Toggle& toggle) {
  const std::string_view name = toggle.gameObject().name;
  if (Contains(name, "Texture")) {
    BuildPage(EditorType::kTexture);
  } else if (Contains(name, "Tatoo")) {
    BuildPage(EditorType::kTatoo);
  } else if (Contains(name, "Call")) {
    BuildPage(EditorType::kCallSound);
  }
}

// Besides the family rules this guards the array bounds: -1 or 5 is refused, so characterIndex
// stays a valid position in the two choice arrays.
bool CharacterEditor::IsCharacterSelectable(int32_t character) const {
  if (character == 0) return true;
  if (character == kCharacterCount - 1) return canEditBaby;
  return character > 0 && character < kCharacterCount - 1 && Controller::IsFamilyFriend(character);
}

void CharacterEditor::SetCharacterSelectorInteractable(bool coatOrTattooPage) {
  if (auto* main = mainCharacterToggle.Get()) main->interactable = coatOrTattooPage;
  for (size_t i = 0; i < mainCharacterFamilyToggles.size(); ++i) {
    auto* toggle = mainCharacterFamilyToggles[i].Get();
    if (!toggle) continue;
    // The list starts at the first family member, so entry 0 stands for character 1 and entry 2
    // for character 3.
    toggle->interactable = coatOrTattooPage && IsCharacterSelectable(static_cast<int32_t>(i) + 1);
  }
}

// [SECTION] Pages

int32_t CharacterEditor::OptionCount() const {
  size_t pictures = 0;
  size_t entries = 0;
  switch (editorType) {
    case EditorType::kTexture:
      pictures = textureButtonsSprites.size();
      entries = mats.size();
      break;
    case EditorType::kTatoo:
      pictures = tatooButtonsSprites.size();
      entries = tatooTextures.size();
      break;
    case EditorType::kCallSound:
      pictures = callButtonSprites.size();
      entries = callSounds.size();
      break;
  }
  // The smallest of the three sizes keeps every shown slot valid in all of the lists. With 12
  // pictures, 10 coats and 16 toggles, 10 options are shown and the other 6 toggles are hidden.
  return static_cast<int32_t>(std::min({pictures, entries, optionToggles.size()}));
}

int32_t CharacterEditor::ChosenOption() const {
  const auto character = static_cast<size_t>(characterIndex);
  switch (editorType) {
    case EditorType::kTexture:
      return charactersTextureIndexes[character];
    case EditorType::kTatoo:
      return charactersTatooIndexes[character];
    case EditorType::kCallSound:
      return callSoundIndex;
  }
  return 0;
}

bool CharacterEditor::IsUnlocked(int32_t index) const {
  switch (editorType) {
    case EditorType::kTexture:
      return Controller::IsTexturePurchased(characterIndex, index);
    case EditorType::kTatoo:
      // Crafting is asked for without a character, so one crafted treasure tattoo is unlocked for
      // the whole family, while a bought tattoo is unlocked only for the character it was bought
      // for.
      if (IsTreasureTatoo(index)) return Controller::IsTatooCrafted(index);
      return Controller::IsTatooPurchased(characterIndex, index);
    case EditorType::kCallSound:
      return Controller::IsCallSoundPurchased(index);
  }
  return false;
}

// Rebuilds the option toggles for a page and the selected character. The old callbacks go first,
// so that no option can call the previous page's handler while it is set up again.
void CharacterEditor::BuildPage(EditorType type) {
  for (const auto& option : optionToggles) {
    if (auto* o = option.Get()) o->onClickCallback = nullptr;
  }
  SetCharacterSelectorInteractable(type != EditorType::kCallSound);
  // Must precede the calls below: OptionCount, ChosenOption and IsUnlocked all answer for the page
  // in editorType.
  editorType = type;
  const int32_t count = OptionCount();
  const int32_t chosen = ChosenOption();
  for (size_t slot = 0; slot < optionToggles.size(); ++slot) {
    VelToggle* option = optionToggles[slot].Get();
    if (!option) continue;
    const auto i = static_cast<int32_t>(slot);
    if (i >= count) {
      option->gameObject().SetActive(false);
      continue;
    }
    // A crafted tattoo is recorded as purchased for the selected character when the tattoo page is
    // built. StoreChoices and DonePressed ask only about purchases, so without this record the
    // tattoo could be chosen but neither stored nor worn.
    if (type == EditorType::kTatoo && IsTreasureTatoo(i) && Controller::IsTatooCrafted(i) &&
        !Controller::IsTatooPurchased(characterIndex, i)) {
      Controller::PurchaseTatoo(characterIndex, i);
    }
    const std::vector<std::string>& sprites = type == EditorType::kTexture ? textureButtonsSprites
                                              : type == EditorType::kTatoo ? tatooButtonsSprites
                                                                           : callButtonSprites;
    // Indexing the pictures by slot is in range because slot is below count, which never exceeds
    // the number of pictures.
    option->Init(sprites[slot], i, i == chosen, IsUnlocked(i));
    switch (type) {
      case EditorType::kTexture:
        option->onClickCallback = [this](int32_t index, bool unlocked) {
          SelectedTexture(index, unlocked);
        };
        break;
      case EditorType::kTatoo:
        option->onClickCallback = [this](int32_t index, bool unlocked) {
          SelectedTatoo(index, unlocked);
        };
        break;
      case EditorType::kCallSound:
        option->onClickCallback = [this](int32_t index, bool unlocked) {
          SelectedCallSound(index, unlocked);
        };
        break;
    }
  }
  UpdatePurchaseButton();
}

// [SECTION] Options

void CharacterEditor::UpdatePurchaseButton() {
  engine::Button* button = purchaseButton.Get();
  if (!button) return;
  const int32_t index = ChosenOption();
  // Option 0 is the free one on each page and never shows a price.
  if (index == 0 || IsUnlocked(index)) {
    button->gameObject().SetActive(false);
    return;
  }
  button->gameObject().SetActive(true);
  const bool treasure = editorType == EditorType::kTatoo && IsTreasureTatoo(index);
  // A treasure tattoo still shows the button, but greyed out with "Unlock with Treasure"; other
  // locked options read "Unlock with 1000".
  button->interactable = !treasure;
  if (auto* label = priceText.Get()) {
    label->text = treasure ? std::string("Unlock with Treasure")
                           : "Unlock with " + std::to_string(texturePurchasePrice);
  }
}

// A locked coat is accepted too, so it can be seen before buying. The flag from the toggle is
// ignored, since UpdatePurchaseButton looks up the lock state itself.
void CharacterEditor::SelectedTexture(int32_t index, bool /*isUnlocked*/) {
  if (index < 0 || static_cast<size_t>(index) >= mats.size()) return;
  charactersTextureIndexes[static_cast<size_t>(characterIndex)] = index;
  // The button describes the current page's option, so it is refreshed only when that page shows
  // coats.
  if (editorType == EditorType::kTexture) UpdatePurchaseButton();
  SetMaterial(mats[static_cast<size_t>(index)]);
}

void CharacterEditor::SelectedTatoo(int32_t index, bool /*isUnlocked*/) {
  if (index < 0 || static_cast<size_t>(index) >= tatooTextures.size()) return;
  charactersTatooIndexes[static_cast<size_t>(characterIndex)] = index;
  if (editorType == EditorType::kTatoo) UpdatePurchaseButton();
  SetTatoo(tatooTextures[static_cast<size_t>(index)]);
}

void CharacterEditor::SelectedCallSound(int32_t index, bool /*isUnlocked*/) {
  if (index < 0 || static_cast<size_t>(index) >= callSounds.size()) return;
  callSoundIndex = index;
  // The button is updated before the playback check, so a missing source or clip silences the
  // preview but does not undo the choice.
  if (editorType == EditorType::kCallSound) UpdatePurchaseButton();
  auto* source = callSoundSource.Get();
  const auto& clip = callSounds[static_cast<size_t>(index)];
  if (source && clip) {
    // A new choice cuts the previous preview short.
    source->volume = Controller::GetSFXValue();
    source->clip = clip;
    source->Play();
  }
}

void CharacterEditor::PurchaseButtonPressed() {
  const int32_t index = ChosenOption();
  // Nothing to buy: a free or owned option, or a treasure tattoo, which only crafting unlocks.
  if (index == 0 || IsUnlocked(index) ||
      (editorType == EditorType::kTatoo && IsTreasureTatoo(index))) {
    UpdatePurchaseButton();
    return;
  }
  const int32_t character = characterIndex;
  const EditorType page = editorType;
  // The unlock is passed as a callback with the price. It captures copies of page, character and
  // index instead of the editor, so it records exactly the option that was chosen at the press.
  const bool bought = Controller::Purchase(texturePurchasePrice, [page, character, index] {
    switch (page) {
      case EditorType::kTexture:
        Controller::PurchaseTexture(character, index);
        break;
      case EditorType::kTatoo:
        Controller::PurchaseTatoo(character, index);
        break;
      case EditorType::kCallSound:
        Controller::PurchaseCallSound(index);
        break;
    }
  });
  // A refused purchase leaves the choice as it is: the option stays on the preview and its button
  // stays up.
  if (!bought) {
    ShowLowCurrencyPopup();
    PlayButtonSound();
    return;
  }
  UpdateCurrencyText();
  if (auto* button = purchaseButton.Get()) button->gameObject().SetActive(false);
  // Rebuilding runs Init again with a fresh lock state, so the bought option now appears unlocked.
  BuildPage(page);
  PlayButtonSound();
  if (auto* sounds = Sounds()) sounds->PlayNewItemPurchaseSound();
}

// [SECTION] Done

void CharacterEditor::DonePressed() {
  VelPlayer* player = SessionPlayer();
  if (!player) return;
  const int32_t coat = charactersTextureIndexes[0];
  const int32_t tatoo = charactersTatooIndexes[0];
  // A coat or tattoo that was only tried on is left out, and the player keeps the one already
  // worn.
  if (Controller::IsTexturePurchased(0, coat)) player->UpdateMaterial(coat);
  if (Controller::IsTatooPurchased(0, tatoo)) player->UpdateTatoo(tatoo);
  PlayButtonSound();
  // The cap of 3 leaves out the player and the offspring, who are handled separately. Two family
  // members give characters 1 and 2; a fourth member would be ignored, as it would take the
  // offspring's index.
  const int32_t members =
      std::min<int32_t>(static_cast<int32_t>(player->familyMembers.size()), kCharacterCount - 2);
  for (int32_t p = 0; p < members; ++p) {
    const int32_t character = p + 1;
    const auto c = static_cast<size_t>(character);
    if (Controller::IsTexturePurchased(character, charactersTextureIndexes[c]) ||
        Controller::IsTatooPurchased(character, charactersTatooIndexes[c])) {
      onFamilyAppearanceChanged.Invoke(character);
    }
  }
  // The offspring is announced whenever it can be edited, without a purchase check.
  if (canEditBaby) onFamilyAppearanceChanged.Invoke(kCharacterCount - 1);
}

// [SECTION] Preview and labels

void CharacterEditor::PreviewCharacter() {
  const auto c = static_cast<size_t>(characterIndex);
  if (!mats.empty())
    SetMaterial(mats[static_cast<size_t>(Bounded(charactersTextureIndexes[c], mats.size()))]);
  if (!tatooTextures.empty()) {
    SetTatoo(tatooTextures[static_cast<size_t>(
        Bounded(charactersTatooIndexes[c], tatooTextures.size()))]);
  }
}

void CharacterEditor::SetMaterial(const std::shared_ptr<engine::Material>& mat) {
  if (!mat) return;
  for (const auto& r : characterRenderers) {
    engine::Renderer* renderer = r.Get();
    // The slot list is copied, changed and set again as a whole; a renderer with no slots gets one
    // for the coat.
    if (!renderer) continue;
    // The coat takes slot 0; the tattoo slot keeps its own material.
    std::vector<std::shared_ptr<engine::Material>> slots = renderer->sharedMaterials();
    if (slots.empty()) slots.resize(1);
    slots[0] = mat;
    renderer->SetSharedMaterials(std::move(slots));
  }
}

void CharacterEditor::SetTatoo(const std::string& texture) {
  // A negative slot turns tattoos off on the preview.
  if (tatooMatIndex < 0) return;
  const auto slot = static_cast<size_t>(tatooMatIndex);
  for (const auto& r : characterRenderers) {
    engine::Renderer* renderer = r.Get();
    if (!renderer) continue;
    const auto& slots = renderer->materials();  // this renderer's own copies
    // Renderers without a material in the tattoo slot are skipped: with slot 1, a part that has
    // only a coat stays unchanged.
    if (slot >= slots.size() || !slots[slot]) continue;
    slots[slot]->mainTexture = texture;
  }
}

void CharacterEditor::UpdateCurrencyText() {
  if (auto* label = currencyText.Get()) {
    label->text = "POINTS: " + engine::FormatThousands(Controller::GetCurrency());
  }
}

void CharacterEditor::PlayButtonSound() const {
  if (auto* sounds = Sounds()) sounds->PlayButtonClickSound();
}

void CharacterEditor::ShowLowCurrencyPopup() const {
  UIController* ui = uiController.Get();
  // The editor's own reference comes first and the session's HUD is the fallback; with neither,
  // the refusal is only logged.
  if (!ui) ui = Hud();
  if (!ui) {
    engine::Log::Warning("CharacterEditor", "not enough adventure points; no popup to say so");
    return;
  }
  ui->ShowLowCurrencyPopup();
}

}  // namespace game
