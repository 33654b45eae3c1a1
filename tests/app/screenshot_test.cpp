// Runs the real program in screenshot mode (offscreen GL) and checks the picture it writes.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/core/ui_controller.h"
#include "game/core/vel_slider.h"
#include "tests/support/harness.h"
#include "world/scenes/game_play_scene.h"

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;

struct Pixel {
  int r;
  int g;
  int b;
};

class Picture {
 public:
  bool Load(const std::string& path) {
    int channels = 0;
    data_.reset(stbi_load(path.c_str(), &width_, &height_, &channels, 3));
    return data_ != nullptr;
  }
  int width() const { return width_; }
  int height() const { return height_; }
  /// x from the left, y from the top.
  Pixel At(int x, int y) const {
    const unsigned char* p = data_.get() + (static_cast<size_t>(y) * width_ + x) * 3;
    return {p[0], p[1], p[2]};
  }
  /// Mean of a block of rows [top, bottom), all columns.
  Pixel MeanOfRows(int top, int bottom) const {
    long sum[3] = {0, 0, 0};
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < width_; ++x) {
        const Pixel p = At(x, y);
        sum[0] += p.r;
        sum[1] += p.g;
        sum[2] += p.b;
      }
    }
    const long n = static_cast<long>(bottom - top) * width_;
    return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n),
            static_cast<int>(sum[2] / n)};
  }
  double LumaVariance() const {
    double sum = 0.0;
    double squares = 0.0;
    const double n = static_cast<double>(width_) * height_;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const Pixel p = At(x, y);
        const double l = 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
        sum += l;
        squares += l * l;
      }
    }
    const double mean = sum / n;
    return squares / n - mean * mean;
  }

 private:
  struct Free {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
  };
  std::unique_ptr<unsigned char, Free> data_;
  int width_ = 0;
  int height_ = 0;
};

// Where a HUD object sits on a kWidth x kHeight screen: the scene laid out headless, as the
// program lays it out for its window. x from the left, y from the top, pixels.
struct ScreenBox {
  int left;
  int top;
  int right;
  int bottom;
};

ScreenBox BoxOf(testing_support::Harness& h, const std::string& name) {
  engine::GameObject* object = h.FindWidgetObject(name);
  if (!object) return {0, 0, 0, 0};
  const engine::Rect r = engine::RectTransform::Of(*object)->WorldRect();
  return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(kHeight - r.yMax())),
          static_cast<int>(std::lround(r.xMax())), static_cast<int>(std::lround(kHeight - r.y))};
}

/// Where `name` sits once the scene has loaded; with `gameOver`, after Play and a fatal wound,
/// when the game-over items have come up.
ScreenBox HudBox(const std::string& name, bool gameOver = false) {
  testing_support::Harness h;
  engine::Canvas::SetScreenSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
  world::RegisterGamePlayScene(h.runtime().scenes());
  EXPECT_TRUE(h.LoadScene(game::scenes::kGamePlayScene));
  h.Step();
  if (gameOver) {
    EXPECT_TRUE(h.PressWidget("offlineGameButton"));
    game::UIController* ui = game::GameController::SharedController()->uiController.Get();
    ui->ReduceHealth(ui->healthSlider->CurrentValue());
    h.Advance(3.0);
  }
  return BoxOf(h, name);
}

Pixel Centre(const Picture& picture, const ScreenBox& box) {
  return picture.At((box.left + box.right) / 2, (box.top + box.bottom) / 2);
}

bool Reddish(Pixel p) { return p.r > 170 && p.g < 110 && p.b < 110; }

/// Runs the program in screenshot mode with `extra` options and loads its picture.
struct Shot {
  std::filesystem::path dir;
  int exitCode = -1;
  bool loaded = false;
  Picture picture;

  void Take(const std::string& name, const std::string& extra) {
    dir = std::filesystem::temp_directory_path() /
          ("stripeveld-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path png = dir / "shot.png";
    // Mesa's software GL driver leaks a few kilobytes when its context goes (a bare SDL
    // window-and-context program shows the same report), so under the sanitizers the child's
    // leak check is off; its memory-error checks stay on and fail the run.
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
        std::string(STRIPEVELD_PROGRAM) + "' --data-dir '" + dir.string() + "' --screenshot '" +
        png.string() + "' --window " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
        " " + extra + " > '" + (dir / "log.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    loaded = picture.Load(png.string());
  }
  void Remove() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

class ScreenshotTest : public ::testing::Test {
 protected:
  // Noon: a fresh store's first game starts at dawn.
  static void SetUpTestSuite() { shot_.Take("play", "--at 3 --debug-hour 12"); }
  static void TearDownTestSuite() { shot_.Remove(); }

  void SetUp() override {
    ASSERT_EQ(shot_.exitCode, 0) << "the program failed; its output is in " << shot_.dir;
    ASSERT_TRUE(shot_.loaded) << "no PNG was written";
  }

  static inline Shot shot_;
  static inline const Picture& picture_ = shot_.picture;
};

TEST_F(ScreenshotTest, HasTheRequestedSizeAndRealContent) {
  EXPECT_EQ(picture_.width(), kWidth);
  EXPECT_EQ(picture_.height(), kHeight);
  // A blank or single-colour frame has a variance near zero; sky, hills and HUD give hundreds.
  EXPECT_GT(picture_.LumaVariance(), 150.0);
}

TEST_F(ScreenshotTest, SkyAtTheTopAndGroundLowerDown) {
  // The top rows between the HUD's corners: a clear blue sky.
  for (int x : {kWidth / 2 - 120, kWidth / 2 + 60}) {
    const Pixel p = picture_.At(x, 4);
    EXPECT_GT(p.b, 170) << "x " << x;
    EXPECT_GT(p.b, p.r + 40) << "x " << x;
    EXPECT_GT(p.b, p.g) << "x " << x;
  }
  // The bottom fifth of the view is lit ground: green or earth, never sky blue.
  const Pixel ground = picture_.MeanOfRows(kHeight * 4 / 5, kHeight);
  EXPECT_GT(ground.g, ground.b + 20);
  EXPECT_GT(ground.r + ground.g, 120);
  // And the sky is brighter towards the horizon than at the zenith (the gradient).
  const Pixel zenith = picture_.At(kWidth / 2, 2);
  const Pixel nearHorizon = picture_.At(kWidth / 2, kHeight / 2 - 100);
  EXPECT_GT(nearHorizon.r + nearHorizon.g, zenith.r + zenith.g);
}

TEST_F(ScreenshotTest, TheHudMetersAreDrawnInTheirColours) {
  // The health meter starts full and red; the water meter starts part-full and blue.
  const ScreenBox health = HudBox("healthSlider");
  ASSERT_GT(health.right - health.left, 20);
  const int healthY = (health.top + health.bottom) / 2;
  // The meter's icon covers its left end.
  const int barHeight = health.bottom - health.top;
  for (int x : {health.left + barHeight, (health.left + health.right) / 2, health.right - 6}) {
    const Pixel p = picture_.At(x, healthY);
    EXPECT_GT(p.r, 170) << "x " << x;
    EXPECT_LT(p.g, 110) << "x " << x;
    EXPECT_LT(p.b, 110) << "x " << x;
  }
  const ScreenBox water = HudBox("waterSlider");
  const Pixel waterStart = picture_.At(water.left + barHeight, (water.top + water.bottom) / 2);
  EXPECT_GT(waterStart.b, 180);
  EXPECT_GT(waterStart.b, waterStart.r + 80);
  // Just outside the meter is the world, not the meter's colour.
  const Pixel beside = picture_.At(health.right + 12, healthY);
  EXPECT_FALSE(Reddish(beside));
}

// The start menu, as a screenshot run that presses nothing sees it once the story has played.
class StartMenuScreenshotTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { shot_.Take("menu", "--at 37 --stay-in-menu"); }
  static void TearDownTestSuite() { shot_.Remove(); }

  void SetUp() override {
    ASSERT_EQ(shot_.exitCode, 0) << "the program failed; its output is in " << shot_.dir;
    ASSERT_TRUE(shot_.loaded) << "no PNG was written";
  }

  static inline Shot shot_;
};

TEST_F(StartMenuScreenshotTest, TheTitleScreenHidesTheHudAndShowsPlay) {
  const Picture& picture = shot_.picture;
  // The HUD stays up under the menu, but nothing of it shows through: where the full, red
  // health meter is in play, the title screen's painting is.
  const ScreenBox health = HudBox("healthSlider");
  for (int x : {(health.left + health.right) / 2, health.right - 6}) {
    EXPECT_FALSE(Reddish(picture.At(x, (health.top + health.bottom) / 2))) << "x " << x;
  }
  // The top is the dusk sky of the painting, not the bright day sky of the world.
  const Pixel top = picture.At(kWidth / 2, 4);
  EXPECT_LT(top.r + top.g + top.b, 300);
  // Play is a green button; its left end is clear of the label.
  const ScreenBox play = HudBox("offlineGameButton");
  const Pixel button =
      picture.At(play.left + (play.bottom - play.top) / 2, (play.top + play.bottom) / 2);
  EXPECT_GT(button.g, button.r + 40);
  EXPECT_GT(button.g, button.b + 20);
  // Its label reads white on it.
  int bright = 0;
  for (int x = play.left; x < play.right; ++x) {
    const Pixel p = picture.At(x, (play.top + play.bottom) / 2);
    if (p.r > 220 && p.g > 220 && p.b > 220) ++bright;
  }
  EXPECT_GT(bright, 3);
}

// Game over, from the debug option that empties the cat's health.
class GameOverScreenshotTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    shot_.Take("over", "--at 6 --debug-game-over-at 3");
    lit_.Take("lit", "--at 6");  // the same moment of a session that goes on
  }
  static void TearDownTestSuite() {
    shot_.Remove();
    lit_.Remove();
  }

  void SetUp() override {
    for (const Shot* shot : {&shot_, &lit_}) {
      ASSERT_EQ(shot->exitCode, 0) << "the program failed; its output is in " << shot->dir;
      ASSERT_TRUE(shot->loaded) << "no PNG was written";
    }
  }

  static inline Shot shot_;
  static inline Shot lit_;
};

TEST_F(GameOverScreenshotTest, TheEmptyMeterAndThePlayAgainButtonShow) {
  const Picture& picture = shot_.picture;
  // The health meter is an empty track now.
  const ScreenBox health = HudBox("healthSlider", true);
  EXPECT_FALSE(Reddish(Centre(picture, health)));
  // Play again is a green button over the dimmed world, where the game put it.
  const ScreenBox again = HudBox("restartButton", true);
  ASSERT_GT(again.right - again.left, 20);
  const Pixel button = picture.At(again.right - 8, (again.top + again.bottom) / 2);
  EXPECT_GT(button.g, button.r + 40);
  EXPECT_GT(button.g, button.b + 20);
  // Beside it the world is dimmed: darker than the same ground in a session that goes on.
  const Pixel ground = picture.MeanOfRows(kHeight * 4 / 5, kHeight);
  const Pixel lit = lit_.picture.MeanOfRows(kHeight * 4 / 5, kHeight);
  EXPECT_LT(ground.r + ground.g + ground.b, (lit.r + lit.g + lit.b) * 85 / 100);
}

// A screenshot with --autopilot shows the bot playing: the same moment without it shows the
// cat where it entered, standing.
class AutopilotScreenshotTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    played_.Take("autopilot", "--at 20 --autopilot");
    stood_.Take("standing", "--at 20");
  }
  static void TearDownTestSuite() {
    played_.Remove();
    stood_.Remove();
  }

  void SetUp() override {
    for (const Shot* shot : {&played_, &stood_}) {
      ASSERT_EQ(shot->exitCode, 0) << "the program failed; its output is in " << shot->dir;
      ASSERT_TRUE(shot->loaded) << "no PNG was written";
    }
  }

  static inline Shot played_;
  static inline Shot stood_;
};

TEST_F(AutopilotScreenshotTest, TheBotPlaysUntilThePictureIsTaken) {
  std::ifstream in(played_.dir / "log.txt");
  std::ostringstream log;
  log << in.rdbuf();
  const std::string text = log.str();
  const size_t at = text.find("; the autopilot played, ");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_GT(std::atoi(text.c_str() + at + std::string("; the autopilot played, ").size()), 10)
      << text;
  // The view has moved on with the cat: most of the picture is not what the standing cat sees.
  double difference = 0.0;
  for (int y = 0; y < kHeight; y += 4) {
    for (int x = 0; x < kWidth; x += 4) {
      const Pixel a = played_.picture.At(x, y);
      const Pixel b = stood_.picture.At(x, y);
      difference += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
  }
  difference /= (kWidth / 4.0) * (kHeight / 4.0);
  EXPECT_GT(difference, 30.0) << "mean difference per pixel, of 765";
}

// The day clock's hour reaches the picture: the same view at midnight has a dark sky over dark
// ground, and snow puts white flecks over the noon sky.
class SkyScreenshotTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    noon_.Take("noon", "--at 6 --debug-hour 12");
    night_.Take("night", "--at 4 --debug-hour 0");
    snow_.Take("snow", "--at 6 --debug-hour 12 --debug-weather snow");
  }
  static void TearDownTestSuite() {
    for (Shot* shot : {&noon_, &night_, &snow_}) shot->Remove();
  }

  void SetUp() override {
    for (const Shot* shot : {&noon_, &night_, &snow_}) {
      ASSERT_EQ(shot->exitCode, 0) << "the program failed; its output is in " << shot->dir;
      ASSERT_TRUE(shot->loaded) << "no PNG was written";
    }
  }

  static int Sum(Pixel p) { return p.r + p.g + p.b; }
  /// Pixels of the sky band between the HUD's corners that are whiter in `picture` than in
  /// `clear`.
  static int Whiter(const Picture& picture, const Picture& clear) {
    int whiter = 0;
    for (int y = 0; y < 60; ++y) {
      for (int x = kWidth / 2 - 120; x < kWidth / 2 + 120; ++x) {
        const Pixel p = picture.At(x, y);
        const Pixel q = clear.At(x, y);
        if (p.r > q.r + 30 && p.g > q.g + 30 && p.b + 5 >= q.b) ++whiter;
      }
    }
    return whiter;
  }

  static inline Shot noon_;
  static inline Shot night_;
  static inline Shot snow_;
};

TEST_F(SkyScreenshotTest, MidnightIsDarkAndSnowFallsOverTheDay) {
  const Pixel noonSky = noon_.picture.MeanOfRows(0, 8);
  const Pixel nightSky = night_.picture.MeanOfRows(0, 8);
  EXPECT_LT(Sum(nightSky) * 3, Sum(noonSky));
  const Pixel noonGround = noon_.picture.MeanOfRows(kHeight * 4 / 5, kHeight);
  const Pixel nightGround = night_.picture.MeanOfRows(kHeight * 4 / 5, kHeight);
  EXPECT_LT(Sum(nightGround) * 2, Sum(noonGround));
  // The same moment under snow: white flecks over the sky.
  EXPECT_GT(Whiter(snow_.picture, noon_.picture), 20);
}

}  // namespace
