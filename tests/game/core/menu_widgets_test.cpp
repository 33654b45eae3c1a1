/*
 * Drives the menu widgets on a bare canvas: crafting buttons, item indicators, popups and toggles.
 * Unlock and craft records are reached through static Controller calls, and the crafting and
 * indicator widgets are tested against them by unlocking items, then switching objects off and on
 * and stepping a frame. Presses go through the harness by widget name, and its result tells
 * whether the press got through. References are therefore assigned while an object is inactive
 * wherever enabling it reads them.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_factory.h"
#include "game/core/controller.h"
#include "game/core/craft_button.h"
#include "game/core/enable_disable_button.h"
#include "game/core/page_toggle_group.h"
#include "game/core/popup.h"
#include "game/core/quest_item_indicators.h"
#include "game/core/vel_toggle.h"
#include "tests/support/harness.h"

namespace game {
namespace {

/// A bare canvas; widgets are laid out in a row so none covers another.
class WidgetTest : public ::testing::Test {
 protected:
  // Controller's records are not held by the fixture, so they are initialised here before a test
  // builds any widget that reads them.
  void SetUp() override {
    Controller::Init();
    canvas = &engine::CreateCanvas("Canvas");
  }

  // The Image gives the widget an area that can be hit by a press. Child images and labels that
  // lie on a button or toggle turn raycastTarget off so that the press goes to the parent.
  engine::GameObject& Widget(std::string name, engine::Transform* parent = nullptr) {
    engine::GameObject& object =
        engine::CreateUiObject(std::move(name), parent ? *parent : canvas->transform());
    auto& rect = *engine::RectTransform::Of(object);
    // Both anchors sit at the middle of the parent's left edge, so x below is measured from that
    // edge.
    rect.SetAnchors({0.f, 0.5f}, {0.f, 0.5f});
    // The first widget lands at x 100, the second at 220, the third at 340. Children made through
    // this helper use up a slot too.
    rect.SetAnchoredPosition({100.f + 120.f * static_cast<float>(placed++), 0.f});
    object.AddComponent<engine::Image>();
    return object;
  }

  engine::Toggle& ToggleAt(std::string name, engine::Transform* parent = nullptr) {
    return Widget(std::move(name), parent).AddComponent<engine::Toggle>();
  }

  // The name must belong to an existing object with a Toggle, as neither lookup is checked.
  bool IsOn(std::string_view name) {
    return harness.FindWidgetObject(name)->GetComponent<engine::Toggle>()->isOn();
  }

  testing_support::Harness harness;
  engine::GameObject* canvas = nullptr;
  int placed = 0;
};

// [SECTION] Crafting

class CraftTest : public WidgetTest {
 protected:
  /// The fireball recipe of the orange book, red potion and red claw, crafted by "craft".
  CraftButton& BuildCraftButton() {
    auto& book = ToggleAt("book").gameObject().AddComponent<BookUIItem>();
    book.type = BookType::kOrange;
    auto& potion = ToggleAt("potion").gameObject().AddComponent<PotionUIItem>();
    potion.type = PotionType::kRed;
    auto& other = ToggleAt("other").gameObject().AddComponent<OtherMagicUIItem>();
    other.type = OtherMagicItemType::kClawRed;
    auto& magic = ToggleAt("magic").gameObject().AddComponent<MagicItemUI>();
    magic.type = MagicType::kFireball;
    engine::GameObject& object = Widget("craft");
    // Kept inactive until Reopen(), because the recipe references are assigned only after
    // CraftButton has been attached.
    object.SetActive(false);
    object.AddComponent<engine::Button>();
    // No field of CraftButton is pointed at these two children, yet the tests expect the button to
    // switch them, so they must stay under it.
    Widget("active", &object.transform()).GetComponent<engine::Image>()->raycastTarget = false;
    Widget("deactive", &object.transform()).GetComponent<engine::Image>()->raycastTarget = false;
    auto& craft = object.AddComponent<CraftButton>();
    craft.bookItem = &book;
    craft.potionItem = &potion;
    craft.otherMagicItem = &other;
    craft.magicItem = &magic;
    return craft;
  }

  // Going off and on makes the button look at the records again, which is how the test shows it
  // ingredients unlocked since the last time. On the first call the object is already off.
  void Reopen(CraftButton& craft) {
    craft.gameObject().SetActive(false);
    craft.gameObject().SetActive(true);
    harness.Step();
  }
};

// The loop tries the button with none, one and two of its three ingredients and unlocks the next
// one at the end of each pass, so the recipe is complete only after the loop.
TEST_F(CraftTest, CraftsOnlyWithTheWholeRecipeAndOnlyOnce) {
  CraftButton& craft = BuildCraftButton();
  using Unlock = void (*)();
  // The lambdas capture nothing, which lets them convert to the plain function pointer type.
  const std::vector<std::pair<const char*, Unlock>> ingredients = {
      {"book", [] { Controller::UnlockBook(BookType::kOrange); }},
      {"potion", [] { Controller::UnlockPotion(PotionType::kRed); }},
      {"other", [] { Controller::UnlockOtherMagicItem(OtherMagicItemType::kClawRed); }},
  };
  // Another kind's ingredients do not count.
  Controller::UnlockBook(BookType::kBlack);
  for (const auto& [name, unlock] : ingredients) {
    Reopen(craft);
    // Names the first ingredient still missing, so a failure shows how far the recipe had got.
    SCOPED_TRACE(name);
    EXPECT_FALSE(harness.IsWidgetVisible("active"));
    EXPECT_TRUE(harness.IsWidgetVisible("deactive"));
    EXPECT_FALSE(harness.PressWidget("craft"));
    EXPECT_FALSE(Controller::IsMagicCrafted(MagicType::kFireball));
    unlock();
  }
  Reopen(craft);
  // Owning the ingredients does not switch the result's toggle on; crafting does.
  EXPECT_FALSE(IsOn("magic"));
  EXPECT_TRUE(harness.IsWidgetVisible("active"));
  EXPECT_FALSE(harness.IsWidgetVisible("deactive"));
  ASSERT_TRUE(harness.PressWidget("craft"));
  EXPECT_TRUE(Controller::IsMagicCrafted(MagicType::kFireball));
  // There is no Reopen() between the press and these checks, so the toggle and both pictures must
  // change as part of the press.
  EXPECT_TRUE(IsOn("magic"));
  EXPECT_FALSE(harness.IsWidgetVisible("active"));
  EXPECT_TRUE(harness.IsWidgetVisible("deactive"));
  EXPECT_FALSE(harness.PressWidget("craft"));
  // Enabling the button again must not offer a spell that has already been crafted.
  Reopen(craft);
  EXPECT_FALSE(harness.IsWidgetVisible("active"));
}

// Runs the same cycle with two ingredients. This button is given no pictures for its two states,
// so it has to work without them.
TEST_F(CraftTest, ATattooNeedsItsKeyAndChest) {
  auto& key = ToggleAt("key").gameObject().AddComponent<KeyItemUI>();
  key.type = KeyType::kSilver;
  auto& chest = ToggleAt("chest").gameObject().AddComponent<ChestItemUI>();
  chest.type = ChestType::kBlue;
  auto& tatoo = ToggleAt("tatoo").gameObject().AddComponent<TatooItemUI>();
  tatoo.tatooNum = 2;
  engine::GameObject& object = Widget("tatooCraft");
  object.SetActive(false);
  object.AddComponent<engine::Button>();
  auto& craft = object.AddComponent<TatooCraftButton>();
  craft.keyItem = &key;
  craft.chestItem = &chest;
  craft.tatooItem = &tatoo;

  // Only the key is unlocked at first, so the first press must be refused.
  Controller::UnlockKey(KeyType::kSilver);
  object.SetActive(true);
  harness.Step();
  EXPECT_FALSE(harness.PressWidget("tatooCraft"));
  Controller::UnlockChest(ChestType::kBlue);
  // Switched off and on so that the button takes the new chest into account.
  object.SetActive(false);
  object.SetActive(true);
  harness.Step();
  ASSERT_TRUE(harness.PressWidget("tatooCraft"));
  EXPECT_TRUE(Controller::IsTatooCrafted(2));
  // The neighbouring number stays uncrafted, which would expose an index shifted by one.
  EXPECT_FALSE(Controller::IsTatooCrafted(1));
  EXPECT_TRUE(IsOn("tatoo"));
}

TEST_F(WidgetTest, IndicatorsReadTheirRecordWhenEnabled) {
  engine::GameObject& gem = ToggleAt("gem").gameObject();
  // Inactive while its type is set and the pink gem is unlocked, so the state checked below is the
  // one read on enabling.
  gem.SetActive(false);
  gem.AddComponent<GemItemUI>().type = GemType::kPink;
  engine::GameObject& otherGem = ToggleAt("otherGem").gameObject();
  // This gem is never unlocked. It shows that an indicator answers for its own type and not for
  // any gem.
  otherGem.AddComponent<GemItemUI>().type = GemType::kRed;
  Controller::UnlockGem(GemType::kPink);
  gem.SetActive(true);
  harness.Step();
  EXPECT_TRUE(IsOn("gem"));
  EXPECT_FALSE(IsOn("otherGem"));
}

// [SECTION] Buttons, popups, toggles

TEST_F(WidgetTest, EnableDisableButtonGreysOutAndRestoresItsOwnColours) {
  engine::GameObject& object = Widget("magicButton");
  auto& image = *object.GetComponent<engine::Image>();
  image.color = {0.2f, 0.4f, 0.9f, 1.f};
  auto& label = engine::CreateUiObject("label", object.transform()).AddComponent<engine::Text>();
  label.color = {1.f, 0.9f, 0.1f, 1.f};
  // Lets a press on the label reach the button beneath it.
  label.raycastTarget = false;
  auto& button = object.AddComponent<engine::Button>();
  auto& greying = object.AddComponent<EnableDisableButton>();
  greying.images.emplace_back(&image);
  greying.text = &label;
  greying.button = &button;
  greying.disabledColor = {0.5f, 0.5f, 0.5f, 1.f};

  // Greyed out before any Init: the colours of the scene are the ones kept.
  greying.Enable(false);
  EXPECT_EQ(image.color, greying.disabledColor);
  EXPECT_EQ(label.color, greying.disabledColor);
  EXPECT_FALSE(harness.PressWidget("magicButton"));
  // Greying out twice must not record grey as the original colour. If it did, the Enable(true)
  // below would bring back 0.5, 0.5, 0.5 instead of 0.2, 0.4, 0.9.
  greying.Enable(false);
  greying.Enable(true);
  EXPECT_EQ(image.color, (engine::Color{0.2f, 0.4f, 0.9f, 1.f}));
  EXPECT_EQ(label.color, (engine::Color{1.f, 0.9f, 0.1f, 1.f}));
  EXPECT_TRUE(harness.PressWidget("magicButton"));
}

TEST_F(WidgetTest, TheOkCallbackIsSharedAndTheLastSingleButtonPopupOwnsIt) {
  auto& first = Widget("first").AddComponent<Popup>();
  auto& second = Widget("second").AddComponent<Popup>();
  std::vector<std::string> calls;
  first.Init("one", [&calls] { calls.push_back("one"); });
  // Replaces the callback set through the first popup, so pressing OK on the first one runs "two".
  second.Init("two", [&calls] { calls.push_back("two"); });
  first.OkButtonClicked();
  EXPECT_EQ(calls, (std::vector<std::string>{"two"}));
  EXPECT_TRUE(first.IsPopupActive());  // OK itself does not hide; its callback does

  first.Init(
      "sure?", [&calls] { calls.push_back("yes"); }, [&calls] { calls.push_back("no"); });
  first.NoButtonClicked();
  EXPECT_FALSE(first.IsPopupActive());
  // The No press hid the popup but kept both callbacks. Init() receives the popup's own stored
  // callbacks here, so it must cope with arguments taken from the fields it sets, and it also lets
  // the popup be answered again.
  first.Init("sure?", first.YesButtonCallback, first.NoButtonCallback);
  first.YesButtonClicked();
  EXPECT_FALSE(first.IsPopupActive());
  EXPECT_EQ(calls, (std::vector<std::string>{"two", "no", "yes"}));
}

TEST_F(WidgetTest, TwoButtonPopupRunsItsPositiveCallbackOnce) {
  auto& confirm = Widget("confirm").AddComponent<TwoButtonPopup>();
  engine::GameObject& message = engine::CreateUiObject("message", confirm.transform());
  // Only the message text is assigned, so Show() has to manage without label objects for the two
  // buttons.
  confirm.messageText = &message.AddComponent<engine::Text>();
  int runs = 0;
  confirm.Show("Really?", "No", "Yes", [&runs] { ++runs; });
  EXPECT_EQ(confirm.messageText->text, "Really?");
  confirm.OnNegativePressed();
  EXPECT_FALSE(confirm.gameObject().activeSelf());
  // Declining hides the popup without dropping the positive callback.
  EXPECT_TRUE(static_cast<bool>(confirm.PositiveCallback));
  // Reactivated without a new Show(), so the presses below use the callback that was kept.
  confirm.gameObject().SetActive(true);
  confirm.OnPositivePressed();
  // The first press used the callback up, so this one finds nothing to run and the count stays at
  // 1.
  confirm.OnPositivePressed();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(confirm.gameObject().activeSelf());
}

TEST_F(WidgetTest, VelToggleShowsItsLockAndReportsTheSelectedItem) {
  engine::GameObject& object = Widget("coat");
  object.AddComponent<engine::Toggle>();
  engine::GameObject& picture = engine::CreateUiObject("picture", object.transform());
  picture.AddComponent<engine::Image>().raycastTarget = false;
  engine::CreateUiObject("ico_locked", object.transform());
  // Init() is expected to activate the object, so it starts switched off.
  object.SetActive(false);
  auto& item = object.AddComponent<VelToggle>();
  std::vector<std::pair<int, bool>> selected;
  // Set before the first Init(), so a report sent by Init() itself would also end up in the list.
  item.onClickCallback = [&selected](int32_t i, bool unlocked) {
    selected.emplace_back(i, unlocked);
  };

  // The last argument is the unlocked state: false shows the lock, true hides it and is passed on
  // to the callback.
  item.Init("coat_3", 3, false, false);
  EXPECT_TRUE(object.activeSelf());
  EXPECT_EQ(picture.GetComponent<engine::Image>()->sprite, "coat_3");
  EXPECT_TRUE(harness.FindWidgetObject("ico_locked")->activeSelf());
  // Reused for another item: only the new one is reported.
  item.Init("coat_5", 5, false, true);
  EXPECT_FALSE(harness.FindWidgetObject("ico_locked")->activeSelf());
  ASSERT_TRUE(harness.PressWidget("coat"));
  // Exactly one entry: a listener left over from item 3 would have added a second one.
  EXPECT_EQ(selected, (std::vector<std::pair<int, bool>>{{5, true}}));
}

TEST_F(WidgetTest, PageSwitcherShowsThePageOfTheToggleThatIsOn) {
  engine::GameObject& tabs = engine::CreateUiObject("tabs", canvas->transform(), {1000.f, 100.f});
  auto& group = tabs.AddComponent<engine::ToggleGroup>();
  auto& switcher = tabs.AddComponent<PageToggleGroup>();
  std::vector<engine::Toggle*> toggles;
  for (const char* name : {"tabA", "tabB", "tabC"}) {
    engine::Toggle& toggle = ToggleAt(name, &tabs.transform());
    // The list is empty only on the first pass, so tabA alone starts on. This is set before the
    // toggle joins the group, and without raising a change event.
    toggle.SetIsOnWithoutNotify(toggles.empty());
    toggle.SetGroup(&group);
    toggles.push_back(&toggle);
  }
  // Two pages for three toggles: the third toggle has nothing to show.
  for (const char* name : {"pageA", "pageB"}) {
    switcher.pages.emplace_back(&engine::CreateUiObject(name, canvas->transform()));
  }
  // No toggle has been pressed yet; the switcher must pick pageA from the toggle that is already
  // on.
  harness.Step();
  EXPECT_TRUE(switcher.pages[0]->activeSelf());
  EXPECT_FALSE(switcher.pages[1]->activeSelf());
  ASSERT_TRUE(harness.PressWidget("tabB"));
  // Pressing tabB makes the group turn tabA off, and the pages follow: index 1 is shown and index
  // 0 is hidden.
  EXPECT_FALSE(switcher.pages[0]->activeSelf());
  EXPECT_TRUE(switcher.pages[1]->activeSelf());
  EXPECT_EQ(ToggleGroupExtension::GetActive(group), toggles[1]);
  ASSERT_TRUE(harness.PressWidget("tabC"));
  // tabC has index 2 but there are only pages 0 and 1, so the old page is hidden and no other
  // takes its place.
  EXPECT_FALSE(switcher.pages[1]->activeSelf());
  // Without this the group would keep its last active toggle on. With it, pressing tabC again
  // leaves none on, and GetActive() then returns null.
  group.allowSwitchOff = true;
  ASSERT_TRUE(harness.PressWidget("tabC"));
  EXPECT_EQ(ToggleGroupExtension::GetActive(group), nullptr);
}

}  // namespace
}  // namespace game
