// Runs the real program in screenshot mode (offscreen GL) and checks the picture it writes.

#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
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

ScreenBox HudBox(const std::string& name) {
  testing_support::Harness h;
  engine::Canvas::SetScreenSize({static_cast<float>(kWidth), static_cast<float>(kHeight)});
  world::RegisterGamePlayScene(h.runtime().scenes());
  EXPECT_TRUE(h.LoadScene(world::kGamePlayScene));
  h.Step();
  engine::GameObject* object = h.FindWidgetObject(name);
  if (!object) return {0, 0, 0, 0};
  const engine::Rect r = engine::RectTransform::Of(*object)->WorldRect();
  return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(kHeight - r.yMax())),
          static_cast<int>(std::lround(r.xMax())), static_cast<int>(std::lround(kHeight - r.y))};
}

class ScreenshotTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ =
        std::filesystem::temp_directory_path() / ("stripeveld-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    const std::filesystem::path png = dir_ / "game.png";
    // Mesa's software GL driver leaks a few kilobytes when its context goes (a bare SDL
    // window-and-context program shows the same report), so under the sanitizers the child's
    // leak check is off; its memory-error checks stay on and fail the run.
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
        std::string(STRIPEVELD_PROGRAM) + "' --data-dir '" + dir_.string() + "' --screenshot '" +
        png.string() + "' --at 3 --window " + std::to_string(kWidth) + "x" +
        std::to_string(kHeight) + " > '" + (dir_ / "log.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    loaded_ = picture_.Load(png.string());
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  void SetUp() override {
    ASSERT_EQ(exitCode_, 0) << "the program failed; its output is in " << dir_ / "log.txt";
    ASSERT_TRUE(loaded_) << "no PNG was written";
  }

  static inline std::filesystem::path dir_;
  static inline int exitCode_ = -1;
  static inline bool loaded_ = false;
  static inline Picture picture_;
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
  for (int x : {health.left + 6, (health.left + health.right) / 2, health.right - 6}) {
    const Pixel p = picture_.At(x, healthY);
    EXPECT_GT(p.r, 170) << "x " << x;
    EXPECT_LT(p.g, 110) << "x " << x;
    EXPECT_LT(p.b, 110) << "x " << x;
  }
  const ScreenBox water = HudBox("waterSlider");
  const Pixel waterStart = picture_.At(water.left + 6, (water.top + water.bottom) / 2);
  EXPECT_GT(waterStart.b, 180);
  EXPECT_GT(waterStart.b, waterStart.r + 80);
  // Just outside the meter is the world, not the meter's colour.
  const Pixel beside = picture_.At(health.right + 12, healthY);
  EXPECT_FALSE(beside.r > 170 && beside.g < 110 && beside.b < 110);
}

}  // namespace
