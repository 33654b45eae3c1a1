/*
 * Builds the menu as a tree of objects: a card with tabs and pages, a title panel over it, and
 * popups next to the menu under its parent. Builder makes the widgets, stores those that change
 * later in the UI controller's fields, and sends presses through Route to the click handler that
 * BuildMenuLayer creates. The callbacks outlive the Builder, so they hold Ref handles and copied
 * method pointers. Order matters in Build: the pages must exist before the portrait layout looks
 * them up by name.
 */
#include "world/scenes/menu_layer.h"

#include <functional>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scale_to_fit.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_factory.h"
#include "game/core/enable_disable_button.h"
#include "game/core/game_controller.h"
#include "game/core/gameplay_click_handler.h"
#include "game/core/page_toggle_group.h"
#include "game/core/popup.h"
#include "game/core/quality_button.h"
#include "game/core/ui_controller.h"
#include "world/scenes/menu_portrait.h"
#include "world/ui/craft_panel.h"
#include "world/ui/ui_builders.h"

namespace world {
namespace {

using engine::Vector2;

// The menu's common widget sizes.
constexpr Vector2 kMenuButton{260.f, 90.f};
constexpr Vector2 kMenuToggle{220.f, 80.f};
constexpr Vector2 kVolumeSlider{600.f, 50.f};
constexpr Vector2 kStatBar{600.f, 40.f};
// The card behind the tabs and pages; it shrinks to fit a small screen.
constexpr Vector2 kMenuFrame{1800.f, 1000.f};
constexpr engine::Color kCaptionInk{1.f, 0.85f, 0.45f, 1.f};

using Action = std::function<void(game::GameplayClickHandler&)>;

/// Clicks reach the handler for as long as it lives.
std::function<void()> Route(const engine::Ref<game::GameplayClickHandler>& handler, Action action) {
  // The Ref is copied in and resolved at each call, so the closure may outlive the handler. A
  // press after that does nothing and logs nothing, unlike the HUD's ToClickHandler.
  return [handler, action = std::move(action)] {
    if (auto* h = handler.Get()) action(*h);
  };
}

// Lives on BuildMenuLayer's stack for a single Build call. A callback must therefore not capture
// `this`: whatever it needs later is copied in or held through a Ref.
struct Builder {
  engine::GameObject& menuUI;
  game::UIController& ui;
  game::GameController& session;
  engine::Ref<game::GameplayClickHandler> handler;

  void On(engine::Button& button, Action action) {
    button.onClick.Add(Route(handler, std::move(action)), &button);
  }

  // [SECTION] Pages

  /// A number with its words before it, on one line centred on the page: the words end and the
  /// number starts at the page's middle. Returns the number's label, named `valueName`.
  engine::Text& Figure(engine::Transform& page, const std::string& name, float y, const char* words,
                       const char* valueName) {
    // Both labels are 400 wide and centred 215 from the middle, so the caption spans -415 to -15
    // and the value 15 to 415. Their alignments make the texts face each other across a gap of 30.
    engine::Text& caption = Label(name + "Caption", page, {-215.f, y}, {400.f, 60.f}, 32, words);
    caption.alignment = engine::TextAnchor::kMiddleRight;
    caption.color = kCaptionInk;
    engine::Text& value = Label(valueName, page, {215.f, y}, {400.f, 60.f}, 32);
    value.alignment = engine::TextAnchor::kMiddleLeft;
    return value;
  }

  void PlayerPage(engine::Transform& page) {
    // The name lines up with the numbers under it, its words before it as theirs are.
    engine::Text& nameCaption =
        Label("nameCaption", page, {-215.f, 250.f}, {400.f, 60.f}, 32, "Name");
    nameCaption.alignment = engine::TextAnchor::kMiddleRight;
    nameCaption.color = kCaptionInk;
    // The field is 500 wide and centred at 265, so its left edge is at 15, where the values made
    // by Figure start (215 - 200).
    engine::GameObject& fieldObject = Panel("nameField", page, {500.f, 70.f}, {265.f, 250.f});
    Backdrop(fieldObject);
    auto& field = fieldObject.AddComponent<engine::InputField>();
    field.SetCharacterLimit(16);
    // The text is 460 wide inside a field of 500, which leaves a margin of 20 at either end.
    engine::Text& typed = Label("nameFieldText", fieldObject.transform(), {}, {460.f, 60.f});
    typed.alignment = engine::TextAnchor::kMiddleLeft;
    field.textComponent = &typed;
    // The Ref is what the callback keeps; capturing `ui` itself would go through the Builder,
    // which is gone by the time a name is typed.
    engine::Ref<game::UIController> uiRef = &ui;
    field.onEndEdit.Add(
        [uiRef](const std::string& name) {
          if (auto* u = uiRef.Get()) u->OnEndEditName(name);
        },
        &field);
    ui.nameField = &field;
    ui.gameTitleText = &Label("gameTitleText", page, {0.f, 370.f}, {800.f, 90.f}, 64);
    // "levelText" is the HUD's level read-out.
    ui.levelText = &Figure(page, "menuLevel", 150.f, "Level", "menuLevelText");
    // This field is a list, so the label is appended and earlier entries stay. Building the page
    // twice would list two labels.
    ui.adventurePointsText.emplace_back(
        &Figure(page, "adventurePoints", 70.f, "Adventure points", "adventurePointsText"));
    engine::Button& reset = MakeButton("meResetBossesButton", page, {0.f, -150.f}, {360.f, 90.f});
    Label("meResetBossesText", reset.transform(), {}, {340.f, 80.f}, 28, "Reset Bosses");
    // ResetBosses is handed the button's own object, so two things must still be alive at the
    // click: Route checks the handler and the lambda checks the button.
    engine::Ref<engine::GameObject> resetObject = &reset.gameObject();
    On(reset, [resetObject](game::GameplayClickHandler& h) {
      if (auto* object = resetObject.Get()) h.ResetBosses(*object);
    });
    ui.meResetBossesButton = &reset.gameObject();
    // Treasure tattoos for the character editor, crafted from a key and a chest.
    BuildTattooCraftRows(page, kTattooRowY, kTattooColumnX);
  }

  // Lays out one stat as title, bar and buy button, and fills the caller's UI controller fields
  // through `bar` and `price`. `stat` is the prefix of the object names: "strength" gives
  // strengthTitle, strengthSlider, strengthUpgradeButton and strengthUpgradeText. `upgrade` is the
  // handler method that a click on the button runs.
  void UpgradeRow(engine::Transform& page, const std::string& stat, float y,
                  engine::Ref<engine::Image>& bar, engine::Ref<engine::Text>& price,
                  void (game::GameplayClickHandler::*upgrade)()) {
    std::string title = stat;
    // Plain ASCII arithmetic, so `stat` must be non-empty and start with a lower-case letter: 's'
    // - 'a' + 'A' is 'S', but a capital or a digit would turn into some other character.
    title[0] = static_cast<char>(title[0] - 'a' + 'A');
    Label(stat + "Title", page, {-560.f, y}, {260.f, 60.f}, 32, title);
    bar = &Bar(stat + "Slider", page, {-50.f, y}, kStatBar, {0.3f, 0.85f, 0.3f, 1.f});
    engine::Button& buy = MakeButton(stat + "UpgradeButton", page, {480.f, y}, kMenuButton);
    price = &Label(stat + "UpgradeText", buy.transform(), {}, {240.f, 80.f});
    // The method pointer is captured by value, because the parameter no longer exists when the
    // click comes.
    On(buy, [upgrade](game::GameplayClickHandler& h) { (h.*upgrade)(); });
  }

  void UpgradesPage(engine::Transform& page) {
    using H = game::GameplayClickHandler;
    UpgradeRow(page, "strength", 150.f, ui.strengthSlider, ui.strengthUpgradeText,
               &H::UpgradeStrength);
    UpgradeRow(page, "attack", 0.f, ui.attackSlider, ui.attackUpgradeText, &H::UpgradeAttack);
    UpgradeRow(page, "stamina", -150.f, ui.staminaSlider, ui.staminaUpgradeText,
               &H::UpgradeStamina);
  }

  // Builds one magic's buy button with its price and its badge of charges, and hands the parts
  // back through the three reference parameters, which are UI controller fields. The button
  // reaches 150 from its centre and the badge 80 + 55 = 135, so the badge stays inside the
  // button's corner.
  void MagicColumn(engine::Transform& page, const std::string& button, const std::string& price,
                   const std::string& charges, float x, engine::Ref<game::EnableDisableButton>& out,
                   engine::Ref<engine::Text>& priceText, engine::Ref<engine::Text>& chargesText,
                   void (game::GameplayClickHandler::*buy)()) {
    engine::Button& b = MakeButton(button, page, {x, 0.f}, {300.f, 300.f});
    priceText = &Label(price, b.transform(), {0.f, -110.f}, {280.f, 60.f});
    engine::GameObject& badge =
        Panel(charges + "Badge", b.transform(), {80.f, 80.f}, {110.f, 110.f});
    // The badge lies over the button; as a raycast target it would take the clicks meant for the
    // button beneath.
    Backdrop(badge, {0.9f, 0.2f, 0.2f, 1.f}).raycastTarget = false;
    chargesText = &Label(charges, badge.transform(), {}, {70.f, 70.f});
    // The component is given the image, the price text and the button it works on. It copies
    // `priceText`, so the price label has to be made first.
    auto& greying = b.gameObject().AddComponent<game::EnableDisableButton>();
    greying.images.emplace_back(b.gameObject().GetComponent<engine::Image>());
    greying.text = priceText;
    greying.button = &b;
    out = &greying;
    On(b, [buy](game::GameplayClickHandler& h) { (h.*buy)(); });
  }

  void MagicPage(engine::Transform& page) {
    using H = game::GameplayClickHandler;
    MagicColumn(page, "menuInvincibilityButton", "invincibilityButtonText",
                "currentInvincibilitiesText", -540.f, ui.menuInvincibilityButton,
                ui.invincibilityButtonText, ui.currentInvincibilitiesText,
                &H::InvincibilityMenuPressed);
    MagicColumn(page, "menuIceBallButton", "iceBallButtonText", "currentIceBallsText", -180.f,
                ui.menuIceBallButton, ui.iceBallButtonText, ui.currentIceBallsText,
                &H::IceBallMenuPressed);
    MagicColumn(page, "menuFireballButton", "fireballButtonText", "currentFireballsText", 180.f,
                ui.menuFireballButton, ui.fireballButtonText, ui.currentFireballsText,
                &H::FireballMenuPressed);
    MagicColumn(page, "menuLighteningButton", "lighteningButtonText", "currentLighteningBoltsText",
                540.f, ui.menuLighteningButton, ui.lighteningButtonText,
                ui.currentLighteningBoltsText, &H::LighteningMenuPressed);
    // Each magic's name under its button, so a greyed-out one still says what it is.
    const std::pair<const char*, const char*> names[] = {{"invincibilityTitle", "Invincibility"},
                                                         {"iceBallTitle", "Ice ball"},
                                                         {"fireballTitle", "Fireball"},
                                                         {"lighteningTitle", "Lightning"}};
    // The titles start at the first column and step by 360: -540, -180, 180, 540. `names` must
    // keep the left-to-right order of the columns above, or a title lands under the wrong button.
    // At y -190 a title's top edge is at -160, just below the button's bottom edge at -150.
    float x = -540.f;
    for (const auto& [name, title] : names) {
      Label(name, page, {x, -190.f}, {300.f, 60.f}, 32, title).color = kCaptionInk;
      x += 360.f;
    }
    // By magic kind: fireball, lightning, ice ball, invincibility.
    BuildCraftRows(page, {180.f, 540.f, -180.f, -540.f});
  }

  void GetPointsPage(engine::Transform& page) {
    // The two panels are 360 wide and centred at -190 and 190, so they span -370 to -10 and 10 to
    // 370, with 20 between them.
    engine::GameObject& free = Panel("freeItems", page, {360.f, 400.f}, {-190.f, 0.f});
    engine::Button& video = MakeButton("freeVideoButton", free.transform(), {}, {320.f, 320.f});
    Label("freeVideoTitle", video.transform(), {0.f, 60.f}, {300.f, 60.f}, 30, "Watch a video");
    ui.freeVideoBonusPointsText =
        &Label("freeVideoBonusPointsText", video.transform(), {0.f, -60.f});
    On(video, [](game::GameplayClickHandler& h) { h.ShowRewardedVideo(); });
    ui.freeItems = &free;
    engine::GameObject& paid = Panel("paidItems", page, {360.f, 400.f}, {190.f, 0.f});
    ui.paidItems = &paid;
  }

  // Builds a title, a slider and a read-out on one line. `name` prefixes the object names, so
  // "music" gives musicTitle, musicSlider and musicText, while `slider` and `label` are the UI
  // controller fields to fill.
  void VolumeRow(engine::Transform& page, const std::string& name, float y, const char* title,
                 engine::Ref<engine::Slider>& slider, engine::Ref<engine::Text>& label,
                 void (game::GameplayClickHandler::*changed)()) {
    Label(name + "Title", page, {-520.f, y}, {240.f, 60.f}, 32, title);
    engine::Slider& s = MakeSlider(name + "Slider", page, {0.f, y}, kVolumeSlider);
    label = &Label(name + "Text", page, {420.f, y}, {160.f, 60.f});
    // The slider's event passes a float but the handler methods take no argument, so the outer
    // lambda drops the value and runs the routed call.
    s.onValueChanged.Add(
        [r = Route(handler, [changed](game::GameplayClickHandler& h) { (h.*changed)(); })](float) {
          r();
        },
        &s);
    slider = &s;
  }

  void SettingsPage(engine::Transform& page, engine::Toggle& settingsTab) {
    using H = game::GameplayClickHandler;
    VolumeRow(page, "music", 250.f, "Music", ui.musicSlider, ui.musicText, &H::MusicValueChanged);
    VolumeRow(page, "sfx", 150.f, "Effects", ui.sfxSlider, ui.sfxText, &H::SFXValueChanged);
    // The effects volume is stored (and spread to every source) when the page is left.
    settingsTab.onValueChanged.Add(
        [r = Route(handler, [](H& h) { h.PersistSoundValues(); })](bool on) {
          // The tab reports being switched on as well as off, and only the switch to off means
          // that the page is being left.
          if (!on) r();
        },
        &settingsTab);

    engine::GameObject& qualityObject = Panel("qualityButton", page, {720.f, 100.f}, {0.f, 10.f});
    auto& group = qualityObject.AddComponent<engine::ToggleGroup>();
    auto& quality = qualityObject.AddComponent<game::QualityButton>();
    engine::Ref<game::QualityButton> qualityRef = &quality;
    // Ties a toggle to its title, its place and the method it runs. `field` is a reference into
    // the QualityButton component, so the assignment at the end of the loop fills the component
    // itself.
    struct Choice {
      const char* name;
      const char* title;
      float x;
      engine::Ref<engine::Toggle>& field;
      void (game::QualityButton::*press)();
    };
    Choice choices[] = {
        {"lowToggle", "Low", -240.f, quality.lowToggle, &game::QualityButton::LowPressed},
        {"mediumToggle", "Medium", 0.f, quality.mediumToggle, &game::QualityButton::MediumPressed},
        {"highToggle", "High", 240.f, quality.highToggle, &game::QualityButton::HighPressed}};
    for (Choice& choice : choices) {
      engine::Toggle& toggle =
          MakeToggle(choice.name, qualityObject.transform(), {choice.x, 0.f}, kMenuToggle);
      Label(std::string(choice.name) + "Text", toggle.transform(), {}, {200.f, 70.f}, 28,
            choice.title);
      // Membership of the shared group ties the three toggles together as alternatives, so that
      // choosing one level replaces another.
      toggle.SetGroup(&group);
      toggle.onValueChanged.Add(
          [qualityRef, press = choice.press](bool on) {
            // Only the toggle that was switched on may act. Without the `on` test, going from Low
            // to High could run LowPressed too, as Low is switched off. `press` is a copy because
            // the `choices` array ends with this function.
            if (auto* q = qualityRef.Get(); q && on) (q->*press)();
          },
          &toggle);
      choice.field = &toggle;
    }
    ui.qualityButton = &quality;

    struct Link {
      const char* name;
      const char* title;
      float x;
      void (H::*press)();
    };
    // The links stand 300 apart around the middle; at a width of 260 that leaves 40 between
    // neighbours.
    const Link links[] = {{"rateButton", "Rate", -450.f, &H::GoToRate},
                          {"shareButton", "Share", -150.f, &H::SharePressed},
                          {"likeUsButton", "Like us", 150.f, &H::LikeUsPressed},
                          {"privacyPolicyButton", "Privacy", 450.f, &H::OnPrivacyPolicyPressed}};
    for (const Link& link : links) {
      engine::Button& button = MakeButton(link.name, page, {link.x, -200.f}, kMenuButton);
      // The icon takes the button's left end.
      Label(std::string(link.name) + "Text", button.transform(), {30.f, 0.f}, {180.f, 80.f}, 30,
            link.title);
      // Copies the method pointer out of the local array; a reference to `link` would dangle once
      // the page is built.
      On(button, [press = link.press](H& h) { (h.*press)(); });
    }
  }

  // [SECTION] Layer

  /// A tab's title, beside the icon drawn at its left end.
  void TabLabel(engine::Toggle& tab, const char* title) {
    // The text is 150 wide and centred 28 right of the middle, so it runs from -47 to 103. In a
    // tab of 220, which starts at -110, that leaves 63 units on the left for the icon.
    Label(tab.gameObject().name + "Text", tab.transform(), {28.f, 0.f}, {150.f, 70.f}, 28, title);
  }

  /// The boxes the portrait layout places again, found by the names Pages gave them.
  MenuCard PortraitCard(engine::GameObject& frame) {
    // Needs Pages to have run on the same frame. The names compared below must match the ones
    // given there: a renamed panel is missed without an error, and the card then goes out without
    // it.
    MenuCard card;
    card.frame = &frame;
    for (engine::Transform* child : frame.transform().children()) {
      engine::GameObject& object = child->gameObject();
      if (object.name == "menuTabs") card.tabs = &object;
      if (object.name == "menuPages") card.pagesRoot = &object;
    }
    if (card.pagesRoot) {
      for (engine::Transform* page : card.pagesRoot->transform().children()) {
        // The map page is collected too, since it is made under the same root as the others.
        card.pages.push_back(&page->gameObject());
      }
    }
    // The map picture hangs directly on the frame and not under a page, so it is taken from the
    // session. It may be null.
    card.map = session.fullMiniMap.Get();
    return card;
  }

  // Works in two passes: first the tabs with their empty pages, then the contents, filled in by
  // index. The order of `names` therefore has to match the calls after the loop as well as the
  // order of switcher.pages.
  void Pages(engine::Transform& menu) {
    // The tab bar holds the layer's map toggle too, so the session's map button selects the map
    // page.
    engine::GameObject& tabs = Panel("menuTabs", menu, {1500.f, 90.f}, {0.f, -60.f}, kAnchorTop);
    auto& group = tabs.AddComponent<engine::ToggleGroup>();
    auto& switcher = tabs.AddComponent<game::PageToggleGroupOld>();
    switcher.miniFullMap = session.fullMiniMap;
    engine::GameObject& pagesRoot = Panel("menuPages", menu, {1700.f, 850.f}, {0.f, -40.f});

    struct Tab {
      const char* name;
      const char* title;
    };
    const Tab names[] = {{"player", "Cat"},
                         {"upgrades", "Upgrades"},
                         {"magic", "Magic"},
                         {"getPoints", "Points"},
                         {"settings", "Settings"}};
    // Six tabs, the map's last, clear of the resume button at the top right.
    constexpr float kTabStep = 235.f;
    // The tabs are centred at -700, -465, -230, 5 and 240, and the loop leaves x at 475 for the
    // map's tab. A step of 235 with tabs 220 wide keeps 15 between them.
    float x = -700.f;
    engine::Toggle* settingsTab = nullptr;
    bool first = true;  // the first page shows when the menu opens
    for (const auto& [name, title] : names) {
      engine::Toggle& toggle =
          MakeToggle(std::string(name) + "Toggle", tabs.transform(), {x, 0.f}, kMenuToggle);
      TabLabel(toggle, title);
      // The starting state is set silently and before the tab joins the group, so no listener runs
      // while the pages are still being made.
      toggle.SetIsOnWithoutNotify(first);
      first = false;
      toggle.SetGroup(&group);
      engine::GameObject& page =
          Panel(std::string("page_") + name, pagesRoot.transform(), {1700.f, 850.f});
      switcher.pages.emplace_back(&page);
      // The std::string makes this a comparison of characters; == on two const char* would compare
      // addresses.
      if (std::string(name) == "settings") settingsTab = &toggle;
      x += kTabStep;
    }
    PlayerPage(switcher.pages[0]->transform());
    UpgradesPage(switcher.pages[1]->transform());
    MagicPage(switcher.pages[2]->transform());
    GetPointsPage(switcher.pages[3]->transform());
    // The tab is dereferenced without a check, which holds only as long as `names` has an entry
    // spelled "settings".
    SettingsPage(switcher.pages[4]->transform(), *settingsTab);

    // Added after the loop, so the map page has index 5. It is made even if the session has no map
    // toggle.
    engine::GameObject& mapPage = Panel("page_map", pagesRoot.transform(), {1700.f, 850.f});
    switcher.pages.emplace_back(&mapPage);
    if (auto* mapToggle = session.mapToggle.Get()) {
      // The toggle already exists elsewhere, so it is moved here and not created. Place comes
      // after the move because the position is meant relative to the tab bar.
      mapToggle->transform().SetParent(&tabs.transform(), false);
      Place(mapToggle->gameObject(), kAnchorCentre, {x, 0.f});
      // Switched off before it joins the group, where the first tab is already on.
      mapToggle->SetIsOnWithoutNotify(false);
      mapToggle->SetGroup(&group);
      TabLabel(*mapToggle, "Map");
    }
  }

  /// Leaving the menu: the HUD comes back with its magic buttons, the volumes are stored and the
  /// clock runs.
  std::function<void()> Resume() {
    // The UI controller and the handler are held separately, so if one of them is gone the other
    // still does its part.
    engine::Ref<game::UIController> uiRef = &ui;
    return [uiRef, r = Route(handler, [](game::GameplayClickHandler& h) {
                     h.PersistSoundValues();
                     h.ResumeClicked();
                   })] {
      if (auto* u = uiRef.Get()) {
        u->DisableMenuUI();
        // The HUD is enabled first and then refreshed; the handler's resume call follows once the
        // screens have been swapped.
        u->EnableGameUI();
        u->UpdateGameUI();
      }
      r();
    };
  }

  /// The title screen: opaque, so the HUD and the in-game menu under it stay hidden until Play.
  void StartPanel(engine::Transform& menu) {
    // Hangs on the menu itself and not on the card, so it is neither scaled with the card nor
    // touched by the page tabs.
    engine::GameObject& panel = Layer("startPanel", menu);
    Backdrop(panel);
    engine::Text& title =
        Label("startTitle", panel.transform(), {0.f, 270.f}, {1000.f, 130.f}, 96, "STRIPEVELD");
    title.fontStyle = engine::FontStyle::kBold;
    Label("startSubtitle", panel.transform(), {0.f, 170.f}, {1000.f, 60.f}, 34,
          "Hunt, drink and survive as the big cat of the veld");
    engine::Ref<engine::GameObject> panelRef = &panel;
    engine::Button& offline =
        MakeButton("offlineGameButton", panel.transform(), {0.f, 0.f}, {420.f, 110.f});
    Label("offlineGameText", offline.transform(), {}, {400.f, 100.f}, 36, "Play");
    offline.onClick.Add(
        [panelRef,
         r = Route(handler, [](game::GameplayClickHandler& h) { h.OnOfflineGamePressed(); }),
         resume = Resume()] {
          // The handler hears of the new game first, then the title panel goes, and last the
          // shared resume path leaves the menu. With the panel left active, the title screen would
          // still be there the next time the menu opens.
          r();
          if (auto* p = panelRef.Get()) p->SetActive(false);
          resume();
        },
        &offline);
    engine::Button& online =
        MakeButton("onlineGameButton", panel.transform(), {0.f, -150.f}, {420.f, 110.f});
    Label("onlineGameText", online.transform(), {}, {400.f, 100.f}, 36, "Online");
    // Online and Edit only tell the handler. Unlike Play, they neither hide this panel nor resume
    // here.
    On(online, [](game::GameplayClickHandler& h) { h.OnOnlineGamePressed(); });
    engine::Button& edit =
        MakeButton("editButton", panel.transform(), {0.f, -300.f}, {420.f, 110.f});
    Label("editText", edit.transform(), {}, {400.f, 100.f}, 36, "Edit");
    On(edit, [](game::GameplayClickHandler& h) { h.EditPressed(); });
  }

  // `root` is the menu's parent, so hiding the menu does not hide a popup with it. A menu without
  // a parent gets no popups, and the two UI controller fields set here are left as they were.
  void Popups(engine::Transform& root) {
    engine::GameObject& box = Panel("popup", root, {900.f, 420.f});
    Backdrop(box, {0.1f, 0.1f, 0.1f, 0.95f});
    auto& popup = box.AddComponent<game::Popup>();
    popup.messageLabel = &Label("popupMessageLabel", box.transform(), {0.f, 60.f}, {840.f, 200.f});
    engine::Button& ok = MakeButton("popupOkButton", box.transform(), {0.f, -130.f}, kMenuButton);
    Label("popupOkText", ok.transform(), {}, {240.f, 80.f}, 32, "OK");
    OnClickCall(ok, popup, &game::Popup::OkButtonClicked);
    // Starts hidden; the reference stored in the UI controller next is how it is reached later.
    box.SetActive(false);
    ui.popup = &popup;

    engine::GameObject& confirmBox = Panel("twoButtonPopup", root, {900.f, 420.f});
    Backdrop(confirmBox, {0.1f, 0.1f, 0.1f, 0.95f});
    auto& confirm = confirmBox.AddComponent<game::TwoButtonPopup>();
    confirm.messageText =
        &Label("twoButtonPopupMessage", confirmBox.transform(), {0.f, 60.f}, {840.f, 200.f});
    // The two answers are centred at -200 and 200 and are 260 wide, which leaves 140 between them;
    // the negative one is on the left.
    engine::Button& no = MakeButton("twoButtonNegativeButton", confirmBox.transform(),
                                    {-200.f, -130.f}, kMenuButton);
    confirm.negativeButtonText = &Label("negativeButtonText", no.transform(), {}, {240.f, 80.f});
    OnClickCall(no, confirm, &game::TwoButtonPopup::OnNegativePressed);
    engine::Button& yes =
        MakeButton("twoButtonPositiveButton", confirmBox.transform(), {200.f, -130.f}, kMenuButton);
    confirm.positiveButtonText = &Label("positiveButtonText", yes.transform(), {}, {240.f, 80.f});
    OnClickCall(yes, confirm, &game::TwoButtonPopup::OnPositivePressed);
    confirmBox.SetActive(false);
    ui.twoButtonPopup = &confirm;
  }

  void Build() {
    engine::Transform& menu = menuUI.transform();
    // The menu dims the world behind it; it takes no pointer itself.
    Backdrop(menuUI, {0.02f, 0.04f, 0.03f, 0.62f}).raycastTarget = false;
    engine::GameObject& frame = Panel("menuFrame", menu, kMenuFrame);
    Backdrop(frame, {0.07f, 0.09f, 0.08f, 0.94f}).raycastTarget = false;
    frame.AddComponent<engine::ScaleToFit>();
    // The picture hangs on the frame and not on page_map, so switching that page off does not hide
    // it by itself. The page switcher has its own reference to it, copied in Pages.
    if (engine::GameObject* map = session.fullMiniMap.Get()) {
      // The map page's picture, inside the card under the tabs.
      map->transform().SetParent(&frame.transform(), false);
      engine::RectTransform& rect = Place(*map, kAnchorCentre, {0.f, -35.f});
      // At this size and offset the picture spans 355 down to -425, within a card that reaches
      // from 500 to -500.
      rect.SetSizeDelta({1440.f, 780.f});
    }
    Pages(frame.transform());
    // Has to follow both the map's move into the frame and Pages, since PortraitCard collects what
    // those steps put there.
    AddPortraitLayout(PortraitCard(frame));
    // The balance shows on every page.
    engine::Text& balance = Label("designAdventurePointsText", frame.transform(), {-220.f, 40.f},
                                  {400.f, 50.f}, 30, {}, kAnchorBottomRight);
    balance.alignment = engine::TextAnchor::kMiddleRight;
    balance.color = kCaptionInk;
    ui.designAdventurePointsText = &balance;
    engine::Button& resume = MakeButton("resumeButton", frame.transform(), {-150.f, -60.f},
                                        {240.f, 90.f}, kAnchorTopRight);
    Label("resumeText", resume.transform(), {}, {220.f, 80.f}, 32, "Resume");
    resume.onClick.Add(Resume(), &resume);
    // Made after the frame, so it comes later among the menu's children and lies over the card.
    StartPanel(menu);
    if (engine::Transform* root = menu.parent()) Popups(*root);

    // A local copy, because naming the member `handler` in the lambda would capture `this`, and
    // the Builder is gone when the session calls back.
    engine::Ref<game::GameplayClickHandler> h = handler;
    session.persistSoundSettings = [h] {
      if (auto* handlerPtr = h.Get()) handlerPtr->PersistSoundValues();
    };
  }
};

}  // namespace

// Puts the click handler on a scene object of its own, so that switching the menu off does not
// switch the handler off too. The HUD buttons look it up by type at press time, so a second call
// for the same scene would leave two handlers for them to choose from.
void BuildMenuLayer(engine::GameObject& menuUI, game::UIController& ui,
                    game::GameController& session) {
  engine::GameObject& handlerObject =
      engine::Runtime::Get().scene().CreateObject("GameplayClickHandler");
  // The values are matched to the fields by position, so they must keep the order in which Builder
  // declares them.
  Builder builder{menuUI, ui, session, &handlerObject.AddComponent<game::GameplayClickHandler>()};
  builder.Build();
}

}  // namespace world
