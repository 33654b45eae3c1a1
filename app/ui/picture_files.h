#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace app {

/// Pictures the UI shows straight from files (a promoted app's icon): an image whose sprite is
/// "file:" and a path. Each file is decoded once into a GL texture; a file that is missing,
/// unreadable, not a picture or larger than kMaxSide a side gives none, and the image is drawn
/// as a plain box.
class PictureFiles {
 public:
  static constexpr std::string_view kPrefix = "file:";
  static constexpr int kMaxSide = 1024;

  /// The GL texture of `path`, 0 for none. Needs a current context.
  static uint32_t Texture(const std::string& path);
  /// Frees every texture (before the context goes).
  static void Clear();
};

}  // namespace app
