/*
 * Exercises sharing, analytics and promoted app buttons, judging them by what they leave behind:
 * files in the data folder, clipboard text, activation counts and component fields. Components are
 * added to new game objects and checked with no frame step in between, so their setup has to be
 * done when AddComponent returns. Three of the tests also add a second copy of a component and
 * expect the first to keep its role.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/platform/analytics_service.h"
#include "engine/platform/application.h"
#include "engine/platform/clipboard.h"
#include "engine/platform/native_gateway.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/services/analytics_tracker.h"
#include "game/services/app_button.h"
#include "game/services/more_games_downloader.h"
#include "game/services/share_bunch.h"
#include "game/services/share_controller.h"
#include "tests/game/services/services_fixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using services_test::Png;
using services_test::Read;
using services_test::ServicesTest;

// Counts completion reports and keeps the latest result, so a test can tell one report from
// several as well as success from failure.
class ShareTest : public ServicesTest {
 protected:
  ShareController& Controller() {
    auto& controller =
        engine::GameObject::Create("ShareController").AddComponent<ShareController>();
    // The callback captures the fixture, so the controller must not report after the fixture is
    // gone.
    controller.SharingCompleteCallback = [this](bool shared) {
      ++reports;
      last = shared;
    };
    return controller;
  }
  int reports = 0;
  // Stays empty until the first report, which keeps "never reported" apart from "reported false".
  std::optional<bool> last;
};

TEST_F(ShareTest, TheDesktopSavesThePictureAndPutsTheTextOnTheClipboard) {
  ShareController& controller = Controller();
  EXPECT_EQ(ShareController::SharedController(), &controller);
  controller.ShowView("I won the badge", Png("badge"), 64, 64);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(last, true);
  EXPECT_EQ(Read(data / "sharingImage.png"), Png("badge"));
  EXPECT_EQ(controller.imagePath(), (data / "sharingImage.png").string());
  EXPECT_EQ(engine::Clipboard::LastText(), "I won the badge");
  // The final name is expected to be the only trace of the save; a leftover .tmp file would mean
  // the write was not completed by a rename or cleanup.
  EXPECT_FALSE(fs::exists(data / "sharingImage.png.tmp"));
  // A second controller does not take over.
  engine::GameObject::Create("Another").AddComponent<ShareController>();
  EXPECT_EQ(ShareController::SharedController(), &controller);
}

TEST_F(ShareTest, WithoutAShareFacilityCompletionIsReportedAtOnce) {
  // The platform has to change before ShowView, which picks its way of sharing during the call.
  // Here it neither writes the picture nor touches the clipboard, and reports false.
  engine::Application::SetPlatform(engine::Application::Platform::kAndroid);
  Controller().ShowView("text", Png(), 1, 1);
  EXPECT_EQ(reports, 1);  // within the call: nothing waits for a sheet that never comes
  EXPECT_EQ(last, false);
  EXPECT_FALSE(fs::exists(data / "sharingImage.png"));
  EXPECT_TRUE(engine::Clipboard::LastText().empty());
}

TEST_F(ShareTest, APictureThatIsNoPngIsNotSavedAndTheNativeAnswerIsRead) {
  ShareController& controller = Controller();
  // These bytes lack the PNG signature, so the picture is refused before a file appears and the
  // result is false.
  controller.ShowView("text", "GIF89a....", 1, 1);
  EXPECT_EQ(last, false);
  EXPECT_FALSE(fs::exists(data / "sharingImage.png"));
  // The answer arrives as text and must match exactly: "true" reports true, while "TRUE" reports
  // false.
  for (const auto& [answer, shared] : {std::pair{"true", true}, std::pair{"false", false},
                                       std::pair{"TRUE", false}, std::pair{"", false}}) {
    controller.SharingComplete(answer);
    EXPECT_EQ(last, shared) << answer;
  }
}

TEST_F(ServicesTest, ShareBunchRegistersOnceAndSharesThroughTheGateway) {
  // The concrete pointer is kept because the list of registered bunches is read from it later,
  // after the gateway has been installed as the active one.
  auto gateway = std::make_shared<engine::DesktopGateway>();
  engine::SetActiveNativeGateway(gateway);
  // Before the bunch is registered, its gateway refuses.
  EXPECT_FALSE(engine::ActiveNativeGateway().Dispatch("ShareBunch", "shareText", {{"text", "x"}}));
  auto& bunch = engine::GameObject::Create("ShareBunch").AddComponent<ShareBunch>();
  engine::GameObject::Create("ShareBunch").AddComponent<ShareBunch>();  // a later copy
  EXPECT_EQ(ShareBunch::GetInstance(), &bunch);
  // Two components were added but one name is listed, so the later copy did not register again.
  EXPECT_EQ(gateway->registeredBunches(), std::vector<std::string>{"ShareBunch"});
  EXPECT_TRUE(bunch.ShareText("I'm sharing the text"));
  EXPECT_EQ(engine::Clipboard::LastText(), "I'm sharing the text");
  EXPECT_FALSE(engine::ActiveNativeGateway().Dispatch("Elsewhere", "shareText", {}));
}

TEST_F(ServicesTest, AnalyticsIsToldEachTimeTheAppBecomesActive) {
  auto analytics = std::make_shared<engine::LocalAnalytics>();
  engine::SetActiveAnalytics(analytics);
  auto& tracker = engine::GameObject::Create("AnalyticsTracker").AddComponent<AnalyticsTracker>();
  EXPECT_TRUE(analytics->IsInitialized());
  EXPECT_EQ(analytics->activations(), 1);
  // Going into pause adds nothing and coming back adds one, so the count runs 1, 1, 2.
  tracker.OnApplicationPause(true);
  EXPECT_EQ(analytics->activations(), 1);
  tracker.OnApplicationPause(false);
  EXPECT_EQ(analytics->activations(), 2);
  engine::GameObject::Create("AnalyticsTracker").AddComponent<AnalyticsTracker>();
  EXPECT_EQ(analytics->activations(), 2);  // the copy leaves without a word
}

TEST_F(ServicesTest, AnAppButtonShowsItsIconOnlyWhenTheFileIsAPictureAndLinksOnlyValidPackages) {
  MoreGamesDownloader::SetBundled({});
  MoreGamesDownloader* downloader = MoreGamesDownloader::Init();
  fs::create_directories(data / "MoreGames");
  {
    // Each temporary stream closes at the end of its statement, so both files are complete on disk
    // before a button looks for them.
    std::ofstream(data / "MoreGames" / "Shown.png", std::ios::binary) << Png();
    std::ofstream(data / "MoreGames" / "Broken.png", std::ios::binary) << "<html>";
  }
  engine::GameObject& canvas = engine::CreateCanvas("Canvas");
  struct Case {
    const char* name;
    const char* package;
    bool icon;
    bool link;
  };
  // Icon and link are decided separately. "Broken" has a file with the wrong bytes, so it loses
  // the icon but keeps the link. "../MoreGames/Shown" would resolve to a real PNG and still gets
  // no icon, so names with path parts are refused. The last row keeps its icon, but the "&" in the
  // package costs it the link.
  const Case cases[] = {{"Shown", "com.maker.shown", true, true},
                        {"Broken", "com.maker.broken", false, true},
                        {"Missing", "com.maker.missing", false, true},
                        {"../MoreGames/Shown", "com.maker.x", false, true},
                        {"Shown", "com.maker.x&referrer=evil", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject& object = engine::CreateUiObject("app", canvas.transform());
    // Starting from a placeholder sprite shows that Init clears the image when there is no icon,
    // since the expected sprite is then empty.
    object.AddComponent<engine::Image>().sprite = "app";
    object.AddComponent<engine::Button>();
    auto& button = object.AddComponent<AppButton>();
    // Init writes the app name into this label, so it has to be attached first.
    button.appNameText =
        &engine::CreateUiObject("label", object.transform()).AddComponent<engine::Text>();
    button.Init(c.name, "", c.package, "");
    EXPECT_EQ(button.appNameText->text, c.name);
    EXPECT_EQ(!button.iconPath().empty(), c.icon);
    EXPECT_EQ(object.GetComponent<engine::Image>()->sprite,
              c.icon ? std::string(AppButton::kIconSprite) + button.iconPath() : std::string());
    EXPECT_EQ(button.storeLink(),
              c.link ? std::string(AppButton::kStorePagePrefix) + c.package : std::string());
    // A button without a valid link is also made unclickable, so the two must change together.
    EXPECT_EQ(object.GetComponent<engine::Button>()->interactable, c.link);
  }
  EXPECT_NE(downloader, nullptr);
}

}  // namespace
}  // namespace game
