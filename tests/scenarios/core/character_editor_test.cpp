// The appearance editor in the real game scene, driven through its widgets.

#include "game/core/character_editor.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "game/core/controller.h"
#include "game/core/popup.h"
#include "tests/support/session_fixture.h"

namespace game_test {
namespace {

using game::CharacterEditor;
using game::Controller;

// Drives the editor through its widgets and compares three places: what the widgets show, what the
// preview cat wears, and what Controller has stored. Page() picks a page and Choose() an option on
// the page that is open, so their order matters. Purchases are stored at once, while the chosen
// indexes are read from the store after Done(), because closing decides whether a choice is kept.
class CharacterEditorTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // The session exists only after the base class's SetUp(), so the editor is looked up after it.
    editor = session->characterEditor.Get();
    ASSERT_NE(editor, nullptr);
  }

  // UpdateCurrency() takes a change, not a total, so the difference is passed: from 300 to 2500 it
  // adds 2200.
  static void SetBalance(int32_t points) {
    Controller::UpdateCurrency(points - Controller::GetCurrency());
  }

  /// From the start menu, as a player does.
  void Open() {
    ASSERT_TRUE(harness.PressWidget("editButton"));
    ASSERT_TRUE(editor->gameObject().activeInHierarchy());
  }
  void Done() { ASSERT_TRUE(harness.PressWidget("editorDoneButton")); }

  void Page(const char* toggle) { ASSERT_TRUE(harness.SetToggle(toggle, true)); }
  void Choose(int option) {
    ASSERT_TRUE(harness.SetToggle("editorOption" + std::to_string(option), true));
  }
  // An option that is not visible also reads as not locked, so a false result alone does not prove
  // that the option is on the page. The lock icon's own active flag is read, whatever its parents'
  // state.
  bool Locked(int option) {
    return harness.IsWidgetVisible("editorOption" + std::to_string(option)) &&
           harness.FindWidgetObject("editorOption" + std::to_string(option))
               ->transform()
               .Find("ico_locked")
               ->gameObject()
               .activeSelf();
  }
  bool PurchaseShown() { return harness.IsWidgetVisible("editorPurchaseButton"); }
  // Looks for the common Selectable base, so the same helper serves buttons and toggles.
  bool Interactable(const char* name) {
    return harness.FindWidgetObject(name)->GetComponent<engine::Selectable>()->interactable;
  }
  /// The preview cat's coat and tattoo texture names.
  std::string PreviewCoat() {
    // The cat's first renderer carries the coat in material slot 0 and the tattoo in slot 1.
    return editor->characterRenderers.front()->sharedMaterials()[0]->mainTexture;
  }
  std::string PreviewTattoo() {
    return editor->characterRenderers.front()->sharedMaterials()[1]->mainTexture;
  }

  CharacterEditor* editor = nullptr;
};

TEST_F(CharacterEditorTest, BuyingACoatSpendsAThousandForTheSelectedCharacterOnly) {
  SetBalance(2500);
  Open();
  // The title screen would cover the preview; it comes back when the editor closes.
  EXPECT_FALSE(harness.IsWidgetVisible("startPanel"));
  EXPECT_EQ(harness.ReadText("editorCurrencyText"), "POINTS: 2,500");
  EXPECT_FALSE(Locked(0));
  EXPECT_FALSE(Locked(1));  // coats 0 and 1 are free
  EXPECT_TRUE(Locked(2));
  EXPECT_FALSE(PurchaseShown());

  // Choosing a locked coat already shows it on the preview cat. The price is taken only by the
  // purchase button: 2500 - 1000 = 1500.
  Choose(2);
  EXPECT_EQ(PreviewCoat(), "Coat_Golden");
  ASSERT_TRUE(PurchaseShown());
  EXPECT_EQ(harness.ReadText("editorPurchaseButton"), "Unlock with 1000");
  ASSERT_TRUE(harness.PressWidget("editorPurchaseButton"));

  EXPECT_EQ(Controller::GetCurrency(), 1500);
  EXPECT_EQ(harness.ReadText("editorCurrencyText"), "POINTS: 1,500");
  EXPECT_FALSE(PurchaseShown());
  EXPECT_FALSE(Locked(2));
  EXPECT_TRUE(Controller::IsTexturePurchased(0, 2));
  // Starts at 1 because character 0 is the buyer. A coat bought for one character must not open it
  // for the others.
  for (int32_t other = 1; other < CharacterEditor::kCharacterCount; ++other) {
    EXPECT_FALSE(Controller::IsTexturePurchased(other, 2)) << "character " << other;
  }
  Done();
  EXPECT_EQ(Controller::GetTextureIndex(0), 2);
  EXPECT_TRUE(harness.IsWidgetVisible("startPanel"));
}

TEST_F(CharacterEditorTest, TooFewPointsShowThePopupAndSpendNothing) {
  // One point short of the price of 1000, the closest balance that must still be refused.
  SetBalance(999);
  Open();
  Choose(3);
  ASSERT_TRUE(harness.PressWidget("editorPurchaseButton"));
  EXPECT_EQ(Controller::GetCurrency(), 999);
  EXPECT_FALSE(Controller::IsTexturePurchased(0, 3));
  EXPECT_TRUE(harness.IsWidgetVisible("popup"));
  // The coat is still chosen and still locked, so the offer to buy it stays.
  EXPECT_TRUE(PurchaseShown());
}

TEST_F(CharacterEditorTest, ALockedChoiceIsDiscardedOnCloseAndAnOwnedOneIsKept) {
  // Coat 1 is free and stored as worn, while coat 3 is owned but not worn. The first close must
  // fall back to 1, and the second must move on to 3.
  Controller::SetTextureIndex(0, 1);
  Controller::PurchaseTexture(0, 3);
  Open();
  EXPECT_EQ(PreviewCoat(), "Coat_Snow");  // the stored coat shows on opening
  Choose(2);                              // locked
  Done();
  EXPECT_EQ(Controller::GetTextureIndex(0), 1);

  Open();
  Choose(3);  // owned
  Done();
  EXPECT_EQ(Controller::GetTextureIndex(0), 3);
}

TEST_F(CharacterEditorTest, TreasureTattoosUnlockByCraftingAndAreNeverSold) {
  SetBalance(5000);
  // Crafting happens before the editor opens, and by the time the tattoo page shows, the crafted
  // tattoo counts as bought for the cat.
  Controller::CraftTatoo(1);
  Open();
  Page("TatooToggle");
  EXPECT_FALSE(Locked(1));  // crafted
  EXPECT_TRUE(Locked(2));   // treasure, not crafted
  EXPECT_TRUE(Locked(3));   // for sale
  // The crafted one is now the cat's own, without a point spent.
  EXPECT_TRUE(Controller::IsTatooPurchased(0, 1));
  EXPECT_EQ(Controller::GetCurrency(), 5000);

  Choose(2);
  ASSERT_TRUE(PurchaseShown());
  EXPECT_EQ(harness.ReadText("editorPurchaseButton"), "Unlock with Treasure");
  EXPECT_FALSE(Interactable("editorPurchaseButton"));
  // Calling the method goes past the disabled button, so the method has to refuse by itself. The
  // balance of 5000 would cover the price, which rules out a lack of points as the reason.
  editor->PurchaseButtonPressed();  // even when called anyway
  EXPECT_EQ(Controller::GetCurrency(), 5000);
  EXPECT_FALSE(Controller::IsTatooPurchased(0, 2));

  Choose(3);
  EXPECT_EQ(harness.ReadText("editorPurchaseButton"), "Unlock with 1000");
  EXPECT_TRUE(Interactable("editorPurchaseButton"));

  // Choosing the crafted tattoo last makes it the one that Done() stores. The locked ones looked
  // at before leave nothing behind.
  Choose(1);
  EXPECT_FALSE(PurchaseShown());
  EXPECT_EQ(PreviewTattoo(), "Tattoo_Stripes");
  Done();
  EXPECT_EQ(Controller::GetTatooIndex(0), 1);
}

TEST_F(CharacterEditorTest, TheCallPageLocksTheCharacterSelectorAndPlaysTheChoice) {
  // Member 1 is the mate. Without this its toggle would be off from the start, and the call page
  // could not be seen to lock it.
  Controller::MakeFamilyFriend(1);
  Open();
  EXPECT_TRUE(Interactable("mainCharacterToggle"));
  EXPECT_TRUE(Interactable("mateToggle"));
  Page("CallToggle");
  EXPECT_FALSE(Interactable("mainCharacterToggle"));
  EXPECT_FALSE(Interactable("mateToggle"));

  Choose(2);
  engine::AudioSource* source = editor->callSoundSource.Get();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->isPlaying());
  // Choosing a call plays it even though it is still locked. Hearing it does not make it the
  // cat's, as the stored index at the end shows.
  EXPECT_EQ(source->clip, editor->callSounds[2]);
  EXPECT_TRUE(PurchaseShown());

  Page("TextureToggle");
  EXPECT_TRUE(Interactable("mainCharacterToggle"));
  EXPECT_TRUE(Interactable("mateToggle"));
  Done();
  EXPECT_EQ(Controller::GetCallSoundIndex(), 0);  // the call was not bought
}

TEST_F(CharacterEditorTest, OnlyBefriendedFamilyMembersCanBeSelected) {
  Controller::MakeFamilyFriend(2);
  // Exactly the price of one coat, so the purchase below also shows that a balance equal to the
  // price is enough.
  SetBalance(1000);
  Open();
  EXPECT_FALSE(Interactable("mateToggle"));
  EXPECT_TRUE(Interactable("familyToggle"));
  EXPECT_FALSE(Interactable("family_2Toggle"));
  EXPECT_FALSE(harness.IsWidgetVisible("offspringToggle"));  // no cub editing in this scene

  // A press on a member who is not in the family changes nothing.
  harness.PressWidget("mateToggle");
  EXPECT_EQ(editor->characterIndex, 0);

  ASSERT_TRUE(harness.SetToggle("familyToggle", true));
  // From here choices and purchases belong to member 2, so coat 3 is opened for that member and
  // not for the cat.
  EXPECT_EQ(editor->characterIndex, 2);
  Choose(3);
  ASSERT_TRUE(harness.PressWidget("editorPurchaseButton"));
  EXPECT_TRUE(Controller::IsTexturePurchased(2, 3));
  EXPECT_FALSE(Controller::IsTexturePurchased(0, 3));
  // Back on the cat, coat 3 is still locked and the cat's own coat shows.
  ASSERT_TRUE(harness.SetToggle("mainCharacterToggle", true));
  EXPECT_TRUE(Locked(3));
  EXPECT_EQ(PreviewCoat(), "Coat_Tiger");
  Done();
  EXPECT_EQ(Controller::GetTextureIndex(2), 3);
  EXPECT_EQ(Controller::GetTextureIndex(0), 0);
}

TEST_F(CharacterEditorTest, StoredChoicesOutsideTheCataloguesReadAsTheFirstEntry) {
  // Records from a larger catalogue or a damaged store, for every character slot.
  for (int32_t character = 0; character < CharacterEditor::kCharacterCount; ++character) {
    // Coats lie above the catalogue's end and tattoos below its start, so both bounds are tried.
    // Adding the character's number gives each slot a different record.
    Controller::SetTextureIndex(character, 40 + character);
    Controller::SetTatooIndex(character, -3);
  }
  Controller::SetCallSoundIndex(1000);
  Open();
  for (size_t character = 0; character < CharacterEditor::kCharacterCount; ++character) {
    EXPECT_EQ(editor->charactersTextureIndexes[character], 0);
    EXPECT_EQ(editor->charactersTatooIndexes[character], 0);
  }
  EXPECT_EQ(editor->callSoundIndex, 0);
  EXPECT_EQ(PreviewCoat(), "Coat_Tiger");
  // Out-of-range selections from code are refused.
  editor->SelectedTexture(9, true);
  editor->SelectedTatoo(-1, true);
  editor->SelectedCallSound(4, true);
  EXPECT_EQ(editor->charactersTextureIndexes[0], 0);
  Done();
  // Reads the store rather than the editor: closing writes the corrected index back, so the bad
  // record does not return at the next opening.
  EXPECT_EQ(Controller::GetTextureIndex(4), 0);
}

TEST_F(CharacterEditorTest, DoneDressesThePlayerInItsStoredChoices) {
  StartSinglePlayer();
  harness.Advance(1.0);  // the player's own stored appearance is applied at its start
  // Both are bought first, because Done() discards a locked choice and the player would keep its
  // old look.
  Controller::PurchaseTexture(0, 3);
  Controller::PurchaseTatoo(0, 3);
  // The start menu and its edit button are gone once the game runs, so the editor is opened and
  // used by direct calls.
  editor->OpenMe();
  harness.Step();
  editor->SelectedTexture(3, true);
  editor->SelectedTatoo(3, true);
  Done();
  const game::VelPlayer* cat = session->player.Get();
  ASSERT_NE(cat, nullptr);
  // The player's own renderer is read here, not the editor's preview cat, with the coat and tattoo
  // in the same two slots.
  const engine::Renderer* body = cat->myRenderer.front().Get();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->sharedMaterials()[0]->mainTexture, "Coat_Black");
  EXPECT_EQ(body->sharedMaterials()[1]->mainTexture, "Tattoo_Moon");
}

}  // namespace
}  // namespace game_test
