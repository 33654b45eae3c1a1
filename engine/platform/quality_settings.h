#pragma once

namespace engine {

/// Graphics quality knobs the renderer reads each frame.
class QualitySettings {
 public:
  QualitySettings() = delete;

  /// Texture mip bias: 0 = full-size textures, each step halves them.
  static int masterTextureLimit;
  /// World units from the camera beyond which no shadows are drawn; 0 = no shadows.
  static float shadowDistance;

  static void ResetForTests();
};

}  // namespace engine
