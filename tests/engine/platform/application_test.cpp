/*
 * Checks state that belongs to the whole process: the quit flag and platform, the choice of the
 * persistent data folder, and which addresses reach the URL opener. The calls are static, so the
 * fixture resets all process state around each test to keep one test's settings out of the next.
 * Environment variables are put back separately, by scoped guards inside the tests.
 */
#include "engine/platform/application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

// Restores one environment variable when the test ends.
class ScopedEnv {
 public:
  // A null value unsets the variable, which differs from setting it to an empty string. The old
  // value is copied because setenv or unsetenv may invalidate the pointer that getenv returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (previous_) {
      setenv(name_, previous_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept and the destructor uses it again, so the name must outlive this
  // object. String literals do.
  const char* name_;
  std::optional<std::string> previous_;
};

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override { ProcessState::ResetAll(); }
  void TearDown() override { ProcessState::ResetAll(); }
};

TEST_F(ApplicationTest, QuitAndPlatform) {
  EXPECT_FALSE(Application::quitRequested());
  EXPECT_EQ(Application::platform(), Application::Platform::kDesktop);
  Application::Quit();
  Application::SetPlatform(Application::Platform::kAndroid);
  EXPECT_TRUE(Application::quitRequested());
  EXPECT_EQ(Application::platform(), Application::Platform::kAndroid);

  // The same reset the fixture relies on must bring both values back to their defaults.
  ProcessState::ResetAll();
  EXPECT_FALSE(Application::quitRequested());
  EXPECT_EQ(Application::platform(), Application::Platform::kDesktop);
}

TEST_F(ApplicationTest, DataFolderFromEnvironment) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string expected;
  };
  // Only an absolute XDG_DATA_HOME counts. A relative, empty or unset one falls through to HOME,
  // and with both unset the result is a bare relative folder name.
  const Case cases[] = {
      {"/xdg/data", "/home/cat", "/xdg/data/stripeveld"},
      {"relative/data", "/home/cat", "/home/cat/.local/share/stripeveld"},
      {"", "/home/cat", "/home/cat/.local/share/stripeveld"},
      {nullptr, "/home/cat", "/home/cat/.local/share/stripeveld"},
      {nullptr, nullptr, "stripeveld-data"},
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(Application::persistentDataPath(), c.expected);
  }
}

TEST_F(ApplicationTest, DataDirArgumentWins) {
  ScopedEnv xdg("XDG_DATA_HOME", "/xdg/data");
  // The value holds a space and must come through as one whole argument, and the option need not
  // come first.
  const char* spaced[] = {"stripeveld", "--headless", "--data-dir", "/tmp/run one"};
  Application::SetCommandLine(4, spaced);
  EXPECT_EQ(Application::persistentDataPath(), "/tmp/run one");

  const char* joined[] = {"stripeveld", "--data-dir=/tmp/run2"};
  Application::SetCommandLine(2, joined);
  EXPECT_EQ(Application::persistentDataPath(), "/tmp/run2");

  // Clears the folder given by the joined form, so an option with no value after it is seen to
  // fall back to the environment.
  ProcessState::ResetAll();
  const char* dangling[] = {"stripeveld", "--data-dir"};
  Application::SetCommandLine(2, dangling);
  EXPECT_EQ(Application::persistentDataPath(), "/xdg/data/stripeveld");
}

TEST_F(ApplicationTest, OpenURLHandsOnlyWebAddressesToTheOpener) {
  std::vector<std::string> opened;
  // The recorder stands in for a real browser. It copies each address, since a string_view does
  // not own its text.
  Application::SetUrlOpener([&](std::string_view url) { opened.emplace_back(url); });
  struct Case {
    std::string url;
    bool accepted;
  };
  // The scheme matches in either case, a host must follow it, and whitespace before or inside the
  // address refuses it.
  const Case cases[] = {
      {"https://stripeveld.example/privacy", true},
      {"http://stripeveld.example", true},
      {"HTTPS://Stripeveld.example/Page?q=1#x", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://stripeveld.example", false},
      {"https://", false},
      {"https:///path", false},
      {"https://stripeveld.example/a b", false},
      {"https://stripeveld.example/\n--option", false},
      {" https://stripeveld.example", false},
      {"", false},
  };
  for (const Case& c : cases) {
    Log::ResetCounts();
    EXPECT_EQ(Application::OpenURL(c.url), c.accepted) << c.url;
    // A refused address is always said so, never dropped quietly.
    EXPECT_EQ(Log::WarningCount(), c.accepted ? 0 : 1) << c.url;
  }

  std::vector<std::string> expected;
  for (const Case& c : cases) {
    if (c.accepted) expected.push_back(c.url);
  }
  // Comparing the whole list shows that accepted addresses arrive unchanged and in order, and that
  // refused ones never reach the opener.
  EXPECT_EQ(opened, expected);
}

}  // namespace
}  // namespace engine
