#include "app/frontend/headless_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/application.h"
#include "game/core/controller.h"

namespace app_test {
namespace {

// The splash imports older progress before anything is written, and the game scene writes a
// new store's first values; the front end itself writes nothing before the scenes run, so a
// phone port that imports legacy progress in its splash finds the store untouched.
TEST(HeadlessSessionTest, TheFirstRunValuesAreWrittenByTheGameSceneNotTheFrontEnd) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("stripeveld-headless-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::Application::SetPersistentDataPath(dir.string());
  {
    app::HeadlessOptions options;
    options.seconds = 0.5;
    app::HeadlessSession session(options);
    EXPECT_EQ(game::Controller::GetStrength(), 0) << "the front end wrote before the splash";
    EXPECT_EQ(session.Run(), 0);
    EXPECT_EQ(game::Controller::GetStrength(), 325);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace app_test
