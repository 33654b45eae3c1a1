/*
 * Presses the start panel, the in-game menu and its pages as a player would, then compares three
 * things: the values held by Controller, what the widgets show, and the state of the session and
 * the engine. Tests of a single page enter through OpenMenuOn, which starts a game, opens the menu
 * and sets the balance before it picks the tab. Controller is reached through static calls, so
 * tests set the values they depend on instead of counting on what came before. The rewarded-video
 * service is shared in the same way and is swapped for a fake where needed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/quality_settings.h"
#include "engine/platform/rewarded_video.h"
#include "engine/render/light.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "game/core/controller.h"
#include "game/core/craft_button.h"
#include "game/core/enable_disable_button.h"
#include "game/core/magic_type.h"
#include "game/core/quest_item_indicators.h"
#include "game/core/scene_contract.h"
#include "game/core/sound_manager.h"
#include "tests/support/session_fixture.h"

namespace game {
namespace {

// PopupSays compares whole strings, so this must match the popup to the letter, line break
// included. Upgrades and magic share the message.
constexpr const char* kLowCurrency = "Not enough Adventure\nPoints to purchase this item.";

/// A rewarded-video service whose readiness and verdict the test sets.
class FakeVideo : public engine::RewardedVideoService {
 public:
  // Both flags are read at the moment of the call, so a test can change them between two presses.
  bool ready = true;
  bool rewardAllowed = true;
  int shown = 0;
  void Initialize(std::vector<engine::AdNetwork>, bool) override {}
  bool IsReady() const override { return ready; }
  // Calls back before it returns, so the outcome can be checked right after the press without
  // stepping a frame. Only the reward verdict varies; the first argument is fixed at true.
  void Show(ShowCallback onFinished) override {
    ++shown;
    onFinished(true, rewardAllowed);
  }
};

// UpdateCurrency takes a change and not a new total, so the difference is passed on: with 199
// points held, a target of 100 sends -99.
void SetBalance(int32_t balance) {
  Controller::UpdateCurrency(balance - Controller::GetCurrency());
}

// Unlike the fixtures that start a game in SetUp, this one leaves each test on the start panel.
class MenusTest : public game_test::SessionTest {
 protected:
  void TearDown() override {
    // The active service outlives a test, so it is cleared here to keep a FakeVideo from serving
    // the next one.
    engine::SetActiveRewardedVideo(nullptr);
    SessionTest::TearDown();
  }

  /// Play from the start panel, then back into the menu on `tab`, with `balance` points.
  void OpenMenuOn(const char* tab, int32_t balance) {
    ASSERT_TRUE(harness.PressWidget("offlineGameButton"));
    ASSERT_TRUE(harness.PressWidget("menuButton"));
    // The balance changes behind the menu's back, so UpdateMenuUI has to redraw the page's numbers
    // before a test reads them.
    SetBalance(balance);
    ui->UpdateMenuUI();
    ASSERT_TRUE(harness.PressWidget(tab)) << tab;
  }

  // The label's text alone would not tell whether the popup is open, so both are asked for.
  bool PopupSays(const std::string& text) {
    return harness.IsWidgetVisible("popup") && harness.ReadText("popupMessageLabel") == text;
  }
};

TEST_F(MenusTest, StartMenuPlaysThenMenuPausesAndResumeRunsTheClockAgain) {
  EXPECT_TRUE(harness.IsWidgetVisible("startPanel"));
  EXPECT_EQ(session->GameState(), Constants::kGameStateNotStarted);
  // The menu's own clock stop half a second in must not undo a later play.
  harness.AdvanceReal(1.0);
  EXPECT_EQ(engine::Time::timeScale(), 0.f);

  ASSERT_TRUE(harness.PressWidget("offlineGameButton"));
  EXPECT_NE(session->player.Get(), nullptr);
  EXPECT_EQ(Controller::gameModeType, GameModeType::kOffline);
  EXPECT_EQ(session->GameState(), Constants::kGameStateStarted);
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_FALSE(harness.IsWidgetVisible("startPanel"));
  // The menu and the HUD take turns: starting or resuming a game switches the first off and the
  // second on.
  EXPECT_FALSE(harness.FindWidgetObject("menuUI")->activeInHierarchy());
  EXPECT_TRUE(harness.FindWidgetObject("gameUI")->activeInHierarchy());
  // Two more seconds give a clock stop still pending from the start menu the time to strike.
  harness.Advance(2.0);
  EXPECT_EQ(session->GameState(), Constants::kGameStateStarted);

  ASSERT_TRUE(harness.PressWidget("menuButton"));
  EXPECT_EQ(session->GameState(), Constants::kGameStatePaused);
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  EXPECT_TRUE(harness.IsWidgetVisible("playerToggle"));

  // The upgrade is bought while the time scale is 0, so a purchase cannot depend on game time
  // passing. Strength begins at 1, and the 100 points are exactly its first price.
  SetBalance(100);
  ASSERT_TRUE(harness.PressWidget("upgradesToggle"));
  ASSERT_TRUE(harness.PressWidget("strengthUpgradeButton"));
  EXPECT_EQ(Controller::GetCurrency(), 0);
  EXPECT_EQ(Controller::GetStrengthPoints(), 2);

  ASSERT_TRUE(harness.PressWidget("resumeButton"));
  EXPECT_EQ(session->GameState(), Constants::kGameStateStarted);
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_FALSE(harness.FindWidgetObject("menuUI")->activeInHierarchy());
  EXPECT_TRUE(harness.FindWidgetObject("gameUI")->activeInHierarchy());
}

TEST_F(MenusTest, AnUpgradeWithTheExactPriceEmptiesTheBalanceAndDoublesThePrice) {
  struct Case {
    const char* button;
    const char* price;
    // Pointers to the static getters let one loop run the same steps on each stat with that stat's
    // own numbers.
    int32_t (*points)();
    int32_t (*nextPrice)();
  };
  const Case cases[] = {
      {"strengthUpgradeButton", "strengthUpgradeText", &Controller::GetStrengthPoints,
       &Controller::GetStrengthUpgradePrice},
      {"attackUpgradeButton", "attackUpgradeText", &Controller::GetAttackPoints,
       &Controller::GetAttackUpgradePrice},
      {"staminaUpgradeButton", "staminaUpgradeText", &Controller::GetStaminaPoints,
       &Controller::GetStaminaUpgradePrice},
  };
  OpenMenuOn("upgradesToggle", 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // The round before leaves 199 points behind. Each stat keeps its own price, so this one still
    // costs 100 although the others may already be at 200.
    SetBalance(100);
    EXPECT_EQ(harness.ReadText(c.price), "100 AP");
    ASSERT_TRUE(harness.PressWidget(c.button));
    EXPECT_EQ(Controller::GetCurrency(), 0);
    EXPECT_EQ(c.nextPrice(), 200);
    EXPECT_EQ(c.points(), 2);
    EXPECT_EQ(harness.ReadText(c.price), "200 AP");
    EXPECT_EQ(harness.ReadText("adventurePointsText"), "0");
    EXPECT_FALSE(harness.IsWidgetVisible("popup"));

    // One point short: nothing changes but the popup, which OK closes.
    SetBalance(199);
    ASSERT_TRUE(harness.PressWidget(c.button));
    EXPECT_EQ(Controller::GetCurrency(), 199);
    EXPECT_EQ(c.points(), 2);
    EXPECT_EQ(c.nextPrice(), 200);
    EXPECT_TRUE(PopupSays(kLowCurrency));
    ASSERT_TRUE(harness.PressWidget("popupOkButton"));
    EXPECT_FALSE(harness.IsWidgetVisible("popup"));
  }
}

TEST_F(MenusTest, TheNinthStrengthUpgradeFillsTheBarAndHidesItsControl) {
  OpenMenuOn("upgradesToggle", 1'000'000);
  // The bar shows points out of ten: strength starts at 1, eight upgrades make it 9 and the fill
  // 0.9, and the ninth brings it to 10 and a full bar.
  for (int n = 1; n <= 8; ++n) ASSERT_TRUE(harness.PressWidget("strengthUpgradeButton")) << n;
  EXPECT_NEAR(harness.ReadFill("strengthSlider"), 0.9f, 1e-5f);
  EXPECT_TRUE(harness.IsWidgetVisible("strengthUpgradeButton"));
  ASSERT_TRUE(harness.PressWidget("strengthUpgradeButton"));
  EXPECT_FLOAT_EQ(harness.ReadFill("strengthSlider"), 1.f);
  EXPECT_FALSE(harness.IsWidgetVisible("strengthUpgradeButton"));
  // A hidden button refuses the press, which PressWidget reports as false, so no tenth upgrade can
  // be bought.
  EXPECT_FALSE(harness.PressWidget("strengthUpgradeButton"));
  // Nine prices that double from 100 to 25,600 add up to 100 * (2^9 - 1) = 51,100, which leaves
  // 948,900.
  EXPECT_EQ(Controller::GetCurrency(), 1'000'000 - 100 * 511);
  // The other stats are untouched.
  EXPECT_TRUE(harness.IsWidgetVisible("attackUpgradeButton"));
}

TEST_F(MenusTest, MagicIsGreyedOutUntilCraftedThenBuysAtItsPrice) {
  OpenMenuOn("magicToggle", 10'000);
  EXPECT_FALSE(harness.PressWidget("menuFireballButton"));
  EXPECT_EQ(Controller::GetFireballs(), 0);
  EXPECT_FALSE(harness.IsWidgetVisible("currentFireballsText"));
  // The grey is taken from the button itself, so the test still holds if that colour is changed.
  const engine::Color grey = ui->menuFireballButton->disabledColor;
  EXPECT_EQ(harness.FindWidgetObject("menuFireballButton")->GetComponent<engine::Image>()->color,
            grey);

  Controller::CraftMagic(MagicType::kFireball);
  // CraftMagic is called directly here, without a craft button, so the page is refreshed by hand.
  ui->UpdateUpgradesUI();
  EXPECT_EQ(harness.FindWidgetObject("menuFireballButton")->GetComponent<engine::Image>()->color,
            engine::Color::white);
  EXPECT_FALSE(harness.FindWidgetObject("menuIceBallButton")
                   ->GetComponent<engine::Button>()
                   ->IsInteractable());

  // Crafting makes the button pressable but does not pay for it: 1,999 points fall short of the
  // 4,000 asked, so the press only opens the popup.
  SetBalance(1999);
  ASSERT_TRUE(harness.PressWidget("menuFireballButton"));
  EXPECT_EQ(Controller::GetCurrency(), 1999);
  EXPECT_EQ(Controller::GetFireballs(), 0);
  EXPECT_TRUE(PopupSays(kLowCurrency));
  ASSERT_TRUE(harness.PressWidget("popupOkButton"));

  SetBalance(4000);
  EXPECT_EQ(harness.ReadText("fireballButtonText"), "4000 AP");
  ASSERT_TRUE(harness.PressWidget("menuFireballButton"));
  EXPECT_EQ(Controller::GetCurrency(), 0);
  // One purchase adds three charges, and the count label, hidden while there were none, appears
  // with them.
  EXPECT_EQ(Controller::GetFireballs(), 3);
  EXPECT_TRUE(harness.IsWidgetVisible("currentFireballsText"));
  EXPECT_EQ(harness.ReadText("currentFireballsText"), "3");
}

TEST_F(MenusTest, CraftingEnablesTheMenuMagicButtonAtOnce) {
  OpenMenuOn("magicToggle", 0);
  engine::Transform& page = harness.FindWidgetObject("page_magic")->transform();
  // Builds one recipe entry on the magic page. The toggle goes on first, so it is already there
  // when the caller adds the item component to the same object.
  auto indicator = [&page](const char* name) -> engine::GameObject& {
    engine::GameObject& object = engine::CreateUiObject(name, page, {10.f, 10.f});
    object.AddComponent<engine::Toggle>();
    return object;
  };
  auto& book = indicator("recipeBook").AddComponent<BookUIItem>();
  auto& potion = indicator("recipePotion").AddComponent<PotionUIItem>();
  auto& other = indicator("recipeOther").AddComponent<OtherMagicUIItem>();
  auto& magic = indicator("recipeMagic").AddComponent<MagicItemUI>();
  magic.type = MagicType::kIceBall;
  // Only the three ingredients are unlocked. The ice ball itself stays uncrafted, since making it
  // is the button's work.
  Controller::UnlockBook(book.type);
  Controller::UnlockPotion(potion.type);
  Controller::UnlockOtherMagicItem(other.type);
  engine::GameObject& object = engine::CreateUiObject("craftIceBall", page, {120.f, 80.f});
  engine::RectTransform::Of(object)->SetAnchoredPosition({0.f, -350.f});
  object.AddComponent<engine::Image>();
  object.AddComponent<engine::Button>();
  // Kept inactive while CraftButton is added and wired, so the button comes alive only after all
  // four of its references are set.
  object.SetActive(false);
  auto& craft = object.AddComponent<CraftButton>();
  craft.bookItem = &book;
  craft.potionItem = &potion;
  craft.otherMagicItem = &other;
  craft.magicItem = &magic;
  object.SetActive(true);

  auto* iceBall = harness.FindWidgetObject("menuIceBallButton")->GetComponent<engine::Button>();
  // Holding the ingredients is not enough to enable the menu button; only the crafting press below
  // does that.
  EXPECT_FALSE(iceBall->IsInteractable());
  ASSERT_TRUE(harness.PressWidget("craftIceBall"));
  EXPECT_TRUE(Controller::IsMagicCrafted(MagicType::kIceBall));
  // No refresh is called between the press and this check, so the craft button itself must bring
  // the menu up to date.
  EXPECT_TRUE(iceBall->IsInteractable());
  EXPECT_FALSE(harness.FindWidgetObject("menuFireballButton")
                   ->GetComponent<engine::Button>()
                   ->IsInteractable());
}

TEST_F(MenusTest, AForcedPurchaseIsFreeAndShowsTheHudButton) {
  ASSERT_TRUE(harness.PressWidget("offlineGameButton"));
  // 5,000 would cover the fireball price of 4,000, while 100 and 0 would not. A forced purchase
  // treats all three alike: the balance stays and no popup opens.
  for (int32_t balance : {5000, 100, 0}) {
    SCOPED_TRACE(balance);
    SetBalance(balance);
    // Charges pile up from round to round, so each round compares with what was held before it.
    const int32_t before = Controller::GetFireballs();
    ui->PurchaseFireball(true);
    EXPECT_EQ(Controller::GetCurrency(), balance);
    EXPECT_EQ(Controller::GetFireballs(), before + 3);
    EXPECT_TRUE(harness.IsWidgetVisible("fireballButton"));
    EXPECT_FALSE(harness.IsWidgetVisible("popup"));
  }
  // The other kinds add their own charge counts, also for free.
  SetBalance(0);
  ui->PurchaseInvicibility(true);
  ui->PurchaseIceBall(true);
  ui->PurchaseLightening(true);
  EXPECT_EQ(Controller::GetInvincibilites(), 1);
  EXPECT_EQ(Controller::GetIceBalls(), 2);
  EXPECT_EQ(Controller::GetLightenings(), 3);
  EXPECT_EQ(Controller::GetCurrency(), 0);
}

TEST_F(MenusTest, MusicFollowsItsSliderAtOnceEffectsOnlyOnceStored) {
  // Both volumes start at full, so every lower value seen later must have come from the sliders.
  Controller::SetMusicValue(1.f);
  Controller::SetSFXValue(1.f);
  OpenMenuOn("settingsToggle", 0);
  SoundManager& sounds = *session->soundManager;
  ASSERT_NE(sounds.backgroundSource.Get(), nullptr);
  ASSERT_NE(sounds.buttonSource.Get(), nullptr);
  // No slider can give -1, so it stands for a listener that has not been called; 0 would be a real
  // volume.
  float heard = -1.f;
  sounds.AdjustVolume.Add([&heard](float v) { heard = v; });

  ASSERT_TRUE(harness.SetSlider("musicSlider", 0.4f));
  EXPECT_EQ(harness.ReadText("musicText"), "40 %");
  EXPECT_FLOAT_EQ(sounds.backgroundSource->volume, 0.4f);
  // The music source already plays at 0.4 while the stored value is still 1: hearing and storing
  // are separate steps.
  EXPECT_FLOAT_EQ(Controller::GetMusicValue(), 1.f);

  ASSERT_TRUE(harness.SetSlider("sfxSlider", 0.257f));
  // The percentage is cut and not rounded: 0.257 gives 25.7, shown as 25 where rounding would show
  // 26.
  EXPECT_EQ(harness.ReadText("sfxText"), "25 %");
  EXPECT_FLOAT_EQ(sounds.buttonSource->volume, 1.f);
  EXPECT_FLOAT_EQ(Controller::GetSFXValue(), 1.f);
  EXPECT_EQ(heard, -1.f);

  // Leaving the settings page stores both and spreads the effects volume.
  ASSERT_TRUE(harness.PressWidget("playerToggle"));
  EXPECT_FLOAT_EQ(Controller::GetSFXValue(), 0.257f);
  EXPECT_FLOAT_EQ(Controller::GetMusicValue(), 0.4f);
  EXPECT_FLOAT_EQ(sounds.buttonSource->volume, 0.257f);
  // The listener receives the effects volume and not the music volume; the two sliders were set
  // apart, at 0.257 and 0.4, so a mix-up would show.
  EXPECT_FLOAT_EQ(heard, 0.257f);
  EXPECT_FLOAT_EQ(sounds.backgroundSource->volume, 0.4f);
}

TEST_F(MenusTest, QualityTogglesStoreAndApplyTheirQuality) {
  struct Case {
    const char* toggle;
    Constants::Quality quality;
    engine::LightShadows shadows;
  };
  const Case cases[] = {
      {"lowToggle", Constants::kQualityLow, engine::LightShadows::kNone},
      {"mediumToggle", Constants::kQualityMedium, engine::LightShadows::kNone},
      {"highToggle", Constants::kQualityHigh, engine::LightShadows::kSoft},
  };
  OpenMenuOn("settingsToggle", 0);
  // Indexed by the quality's own value, so the three constants must stay within 0 to 2. The same
  // value serves as the texture limit below.
  float distances[3] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toggle);
    ASSERT_TRUE(harness.SetToggle(c.toggle, true));
    EXPECT_EQ(Controller::GetQuality(), c.quality);
    EXPECT_EQ(engine::QualitySettings::masterTextureLimit, static_cast<int>(c.quality));
    EXPECT_EQ(session->shadowsLight->shadows, c.shadows);
    distances[c.quality] = engine::QualitySettings::shadowDistance;
    // The toggles act as a group: switching one on must switch the other two off.
    for (const Case& other : cases) {
      EXPECT_EQ(harness.FindWidgetObject(other.toggle)->GetComponent<engine::Toggle>()->isOn(),
                other.quality == c.quality)
          << other.toggle;
    }
  }
  // Only the order is fixed, so the distances can be tuned freely as long as each step up in
  // quality sees further.
  EXPECT_GT(distances[Constants::kQualityHigh], distances[Constants::kQualityMedium]);
  EXPECT_GT(distances[Constants::kQualityMedium], distances[Constants::kQualityLow]);
}

TEST_F(MenusTest, StoredQualityShowsOnTheTogglesAtSceneStart) {
  // A fresh scene over a store that says medium.
  Controller::SetQuality(Constants::kQualityMedium);
  ASSERT_TRUE(harness.LoadScene(game::scenes::kGamePlayScene));
  harness.Step();
  EXPECT_TRUE(harness.FindWidgetObject("mediumToggle")->GetComponent<engine::Toggle>()->isOn());
  EXPECT_FALSE(harness.FindWidgetObject("highToggle")->GetComponent<engine::Toggle>()->isOn());
  // The load replaced the scene, so the controller is fetched anew instead of through the
  // fixture's `session`.
  EXPECT_EQ(GameController::SharedController()->shadowsLight->shadows, engine::LightShadows::kNone);
}

TEST_F(MenusTest, RewardedVideoGivesPointsOnlyWhenTheServiceAllowsIt) {
  // The test keeps its own share of the service, so it can change the flags while the game is
  // using it.
  auto video = std::make_shared<FakeVideo>();
  engine::SetActiveRewardedVideo(video);
  OpenMenuOn("getPointsToggle", 1000);
  EXPECT_EQ(harness.ReadText("freeVideoBonusPointsText"), "500 AP");
  EXPECT_FALSE(harness.IsWidgetVisible("paidItems"));

  // Readiness comes before the question: with no video to show, the player gets the plain popup
  // and is never asked to confirm.
  video->ready = false;
  ASSERT_TRUE(harness.PressWidget("freeVideoButton"));
  EXPECT_TRUE(PopupSays("No Video Available\nTry Again Later."));
  EXPECT_FALSE(harness.IsWidgetVisible("twoButtonPopup"));
  ASSERT_TRUE(harness.PressWidget("popupOkButton"));

  video->ready = true;
  video->rewardAllowed = false;
  ASSERT_TRUE(harness.PressWidget("freeVideoButton"));
  EXPECT_EQ(harness.ReadText("twoButtonPopupMessage"),
            "Are you sure you want to watch a video ad?");
  EXPECT_EQ(harness.ReadText("negativeButtonText"), "No");
  ASSERT_TRUE(harness.PressWidget("twoButtonPositiveButton"));
  EXPECT_EQ(video->shown, 1);
  // The video was shown but the service refused the reward, so the balance stays as it was and no
  // popup claims any earnings.
  EXPECT_EQ(Controller::GetCurrency(), 1000);
  EXPECT_FALSE(harness.IsWidgetVisible("popup"));
  EXPECT_FALSE(harness.IsWidgetVisible("twoButtonPopup"));

  // "No" plays nothing.
  video->rewardAllowed = true;
  ASSERT_TRUE(harness.PressWidget("freeVideoButton"));
  ASSERT_TRUE(harness.PressWidget("twoButtonNegativeButton"));
  EXPECT_EQ(video->shown, 1);

  ASSERT_TRUE(harness.PressWidget("freeVideoButton"));
  ASSERT_TRUE(harness.PressWidget("twoButtonPositiveButton"));
  EXPECT_EQ(video->shown, 2);
  // The allowed reward adds the 500 points promised on the button to the 1,000 held. The labels
  // then show the sum with a thousands separator.
  EXPECT_EQ(Controller::GetCurrency(), 1500);
  EXPECT_TRUE(PopupSays("Video Complete.\nYou earned 500."));
  EXPECT_EQ(harness.ReadText("adventurePointsText"), "1,500");
  EXPECT_EQ(harness.ReadText("designAdventurePointsText"), "POINTS: 1,500");
  // The HUD's level read-out follows the reward at once, as after any other reward.
  EXPECT_EQ(harness.ReadText("currencyText"),
            std::to_string(Controller::GetTotalCurrency()) + "/" +
                std::to_string(Controller::GetLevel() * Controller::kLevelIncrementScore));
}

TEST_F(MenusTest, MapPageShowsTheFullMapAndTheMenuButtonReturnsToIt) {
  OpenMenuOn("mapToggle", 0);
  EXPECT_TRUE(session->ShowingMap());
  EXPECT_TRUE(harness.IsWidgetVisible("fullMiniMap"));
  // The menu is closed while its map page is chosen, and the menu button must bring that page back
  // and not another one.
  ASSERT_TRUE(harness.PressWidget("resumeButton"));
  ASSERT_TRUE(harness.PressWidget("menuButton"));
  EXPECT_TRUE(harness.IsWidgetVisible("fullMiniMap"));

  ASSERT_TRUE(harness.PressWidget("upgradesToggle"));
  // Leaving the map tab has to clear both the session's flag and the map widget, or the map would
  // lie over the next page.
  EXPECT_FALSE(session->ShowingMap());
  EXPECT_FALSE(harness.IsWidgetVisible("fullMiniMap"));
  EXPECT_TRUE(harness.IsWidgetVisible("strengthUpgradeButton"));
  EXPECT_FALSE(harness.IsWidgetVisible("nameField"));
}

TEST_F(MenusTest, TheNameFieldStoresANonEmptyName) {
  OpenMenuOn("playerToggle", 0);
  ASSERT_TRUE(harness.TypeText("nameField", "Kiara"));
  harness.EndEdit("nameField");
  EXPECT_EQ(Controller::GetUserName(), "Kiara");
  // Calls the handler directly with an empty name, which must leave the stored one in place.
  ui->OnEndEditName("");
  EXPECT_EQ(Controller::GetUserName(), "Kiara");
  // Fills the field from the stored name, so what it shows afterwards is the name that was kept.
  ui->UpdatePlayerUI();
  EXPECT_EQ(harness.ReadText("nameField"), "Kiara");
  EXPECT_EQ(harness.ReadText("gameTitleText"), "STRIPEVELD");
}

}  // namespace
}  // namespace game
