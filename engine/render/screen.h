#pragma once

namespace engine {

/// Size of the drawable area in pixels. The front end sets it from the window; headless runs
/// and tests keep the default (or set their own) so camera projections mean the same there.
class Screen {
 public:
  Screen() = delete;

  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  static int width();
  static int height();
  /// Both must be positive; anything else is logged and ignored.
  static void SetResolution(int width, int height);
};

}  // namespace engine
