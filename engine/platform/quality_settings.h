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
  /// How coarse the levels of detail may get: the pixels a far mesh or the ground may stray
  /// from its full detail before a finer level is drawn (1 = about a pixel).
  static float lodBias;
  /// World units from the camera beyond which no meshes are drawn (the ground still is).
  static float drawDistance;
  /// The share of grass tufts drawn, 0..1.
  static float grassDensity;
  /// Cheaper surface shading: the ground's grain in one texture lookup instead of two, and the
  /// water's ripples from two waves instead of four.
  static bool simpleSurfaces;

  static void ResetForTests();
};

}  // namespace engine
