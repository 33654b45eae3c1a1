#pragma once

#include <string>

#include "engine/math/color.h"
#include "engine/math/vector2.h"

namespace engine {

/// Surface description the renderer draws with. Renderers hold materials through
/// std::shared_ptr so one material can tint many objects; copying a Material makes an
/// independent instance (see Renderer::material()).
class Material {
 public:
  Material() = default;
  explicit Material(std::string materialName) : name(std::move(materialName)) {}

  std::string name;
  Color color = Color::white;
  /// Texture name from the world's texture set; empty draws the colour alone.
  std::string mainTexture;
  /// Texture coordinates are uv * mainTextureScale + mainTextureOffset.
  Vector2 mainTextureScale = Vector2::one;
  Vector2 mainTextureOffset = Vector2::zero;
};

}  // namespace engine
