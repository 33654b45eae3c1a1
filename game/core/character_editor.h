#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Button;
class GameObject;
class Material;
class Renderer;
class Text;
class Toggle;
class ToggleGroup;
}  // namespace engine

namespace game {

class UIController;
class VelToggle;

/// The appearance screen: coats and tattoos for the cat and each befriended family member, and
/// the call sound they all share. Locked options are bought for adventure points; treasure
/// tattoos are unlocked only by crafting. Choices are held here while the screen is open and
/// written to the store when it closes, and only when purchased; purchases are written at once.
/// Opening and closing are the object's activation: OnEnable opens, OnDisable closes.
class CharacterEditor : public engine::Behaviour {
 public:
  enum class EditorType { kTexture = 0, kTatoo = 1, kCallSound = 2 };

  /// The player (0), the mate (1), two further family members (2, 3) and the offspring (4).
  static constexpr int32_t kCharacterCount = 5;
  /// Adventure points for any coat, tattoo or call sound.
  static constexpr int32_t texturePurchasePrice = 1000;

  engine::Ref<engine::ToggleGroup> characterToggleGroup;
  engine::Ref<engine::ToggleGroup> typeToggleGroup;
  engine::Ref<engine::Toggle> mainCharacterToggle;
  /// Entries for family members 1, 2, 3, in that order.
  std::vector<engine::Ref<engine::Toggle>> mainCharacterFamilyToggles;
  std::vector<engine::Ref<VelToggle>> optionToggles;
  /// One picture per option; a page shows as many options as it has pictures and catalogue
  /// entries.
  std::vector<std::string> textureButtonsSprites;
  std::vector<std::string> tatooButtonsSprites;
  std::vector<std::string> callButtonSprites;
  std::vector<std::shared_ptr<const engine::AudioClip>> callSounds;
  engine::Ref<engine::Button> purchaseButton;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Text> currencyText;
  engine::Ref<engine::Animator> characterAnimator;
  /// The preview model's surroundings (its camera among them), shown while the editor is open.
  engine::Ref<engine::GameObject> previewStand;
  std::vector<engine::Ref<engine::Renderer>> characterRenderers;
  /// The appearance catalogues every character reads entry n of.
  std::vector<std::shared_ptr<engine::Material>> mats;
  std::vector<std::string> tatooTextures;
  int32_t tatooMatIndex = 1;  // material slot of a body renderer that carries the tattoo
  /// Tattoos 1..maxTreastureTatoos are unlocked by crafting, never bought.
  int32_t maxTreastureTatoos = 0;
  bool canEditBaby = false;
  std::vector<engine::Ref<engine::GameObject>> babyItems;
  /// Screens drawn over the preview (a title screen, a menu): hidden while the editor is open,
  /// and those that were showing come back when it closes.
  std::vector<engine::Ref<engine::GameObject>> coveredScreens;
  /// Shows the low-currency popup; the session's HUD when not set.
  engine::Ref<UIController> uiController;

  /// Raised by DonePressed for each family member (character 1..4) whose stored coat or tattoo
  /// is a purchased one: the member re-reads its appearance from the store.
  engine::Event<int32_t> onFamilyAppearanceChanged;

  int32_t characterIndex = 0;
  /// Chosen coat and tattoo per character: entry i is character i.
  std::array<int32_t, kCharacterCount> charactersTextureIndexes{};
  std::array<int32_t, kCharacterCount> charactersTatooIndexes{};
  int32_t callSoundIndex = 0;
  engine::Ref<engine::AudioSource> callSoundSource;
  EditorType editorType = EditorType::kTexture;

  /// Shows the editor (its object).
  void OpenMe();
  void OnCharacterTogglePressed();
  void OnTypeTogglePressed();
  /// By the toggle's object name: "main" 0, "mate" 1, "family_2" 3, "family" 2, "offspring" 4.
  void OnSelectCharacterToggle(const engine::Toggle& toggle);
  /// By the toggle's object name: "Texture", "Tatoo" or "Call".
  void OnSelectTypeToggle(const engine::Toggle& toggle);
  void SelectedTexture(int32_t index, bool isUnlocked);
  void SelectedTatoo(int32_t index, bool isUnlocked);
  void SelectedCallSound(int32_t index, bool isUnlocked);
  void PurchaseButtonPressed();
  /// Applies the stored appearance to the player and asks the family to re-read theirs.
  void DonePressed();

  /// Whether option `index` of the current page is unlocked for the selected character.
  bool IsUnlocked(int32_t index) const;
  /// Options the current page shows.
  int32_t OptionCount() const;
  /// Treasure tattoos are 1..maxTreastureTatoos (0 is the free "no tattoo").
  bool IsTreasureTatoo(int32_t index) const { return index > 0 && index <= maxTreastureTatoos; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void BuildPage(EditorType type);
  void SetMaterial(const std::shared_ptr<engine::Material>& mat);
  void SetTatoo(const std::string& texture);
  /// Shows the selected character's chosen coat and tattoo on the preview model.
  void PreviewCharacter();
  /// The purchase button and its price for the current page's chosen option.
  void UpdatePurchaseButton();
  void UpdateCurrencyText();
  void SetCharacterSelectorInteractable(bool coatOrTattooPage);
  bool IsCharacterSelectable(int32_t character) const;
  int32_t ChosenOption() const;
  void PlayButtonSound() const;
  void ShowLowCurrencyPopup() const;
  void StoreChoices();

  bool isOpen_ = false;  // between OnEnable and OnDisable: the choices are the editor's
  std::vector<engine::Ref<engine::GameObject>> hidden_;  // covered screens this opening hid
};

}  // namespace game
