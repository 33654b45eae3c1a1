/*
 * Paints the coat tattoos as RGBA images from small formulas and serves them by name. Each pattern
 * turns body coordinates into an amount of ink, stored as alpha under one flat colour. The first
 * lookup or listing paints them all into one shared map that is not changed afterwards, so the
 * pointers and name views handed out stay good while the program runs.
 */
#include "world/meshes/tattoo_textures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "engine/math/color.h"
#include "world/meshes/creature_models.h"

namespace world {
namespace {

constexpr int kWidth = CreatureModels::kCoatWidth;
constexpr int kHeight = CreatureModels::kCoatHeight;
constexpr int kBodyRows = kHeight / 2;
constexpr float kPi = 3.14159265f;

/// Ink 0..1 at body coordinates (u rump to head, v spine to belly).
using Ink = std::function<float(float u, float v)>;

// Gives 0 up to `from`, 1 from `to` on and a soft curve between, 0.5 at the middle. `from` must be
// below `to`, since their difference is the divisor.
float Smooth(float from, float to, float x) {
  const float t = std::clamp((x - from) / (to - from), 0.f, 1.f);
  return t * t * (3.f - 2.f * t);
}

TextureImage Paint(engine::Color ink, const Ink& cover) {
  TextureImage image;
  image.width = kWidth;
  image.height = kHeight;
  // Zero alpha everywhere first: the loop covers only the body's rows, so the lower half stays
  // without ink.
  image.rgba.assign(static_cast<size_t>(kWidth * kHeight * 4), 0);
  for (int y = 0; y < kBodyRows; ++y) {
    const float v = static_cast<float>(y) / static_cast<float>(kBodyRows - 1);
    for (int x = 0; x < kWidth; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(kWidth - 1);
      const float a = std::clamp(cover(u, v), 0.f, 1.f);
      const size_t at = static_cast<size_t>((y * kWidth + x) * 4);
      image.rgba[at + 0] = static_cast<uint8_t>(ink.r * 255.f);
      image.rgba[at + 1] = static_cast<uint8_t>(ink.g * 255.f);
      image.rgba[at + 2] = static_cast<uint8_t>(ink.b * 255.f);
      image.rgba[at + 3] = static_cast<uint8_t>(a * 255.f);
    }
  }
  return image;
}

/// Chevrons down the back and flanks, pointing to the head.
float Stripes(float u, float v) {
  if (u < 0.12f || u > 0.78f) return 0.f;
  // The phase grows away from v 0.25, so each chevron's tip sits there and its arms trail towards
  // the rump. At v 0.25, u 0.46 gives band 0.14, full ink, and u 0.5 gives 0.5, bare fur.
  const float band = std::fmod(u * 9.f + std::abs(v - 0.25f) * 3.f, 1.f);
  const float line = Smooth(0.0f, 0.08f, band) * (1.f - Smooth(0.3f, 0.38f, band));
  return line * (1.f - Smooth(0.48f, 0.56f, v));
}

/// Tongues of flame rising from the shoulder towards the spine.
float Flame(float u, float v) {
  const float centre = 0.62f;
  const float spread = 0.2f;
  const float across = (u - centre) / spread;
  if (std::abs(across) > 1.f) return 0.f;
  const float envelope = 1.f - across * across;
  const float tongues = 0.55f + 0.45f * std::abs(std::sin(across * kPi * 2.5f));
  // At the centre tongues is 0.55 and top 0.289; at across 0.2 the sine peaks and top climbs to
  // about 0.117, nearer the spine.
  const float top = 0.52f - 0.42f * envelope * tongues;  // v where the flame ends
  return Smooth(top - 0.02f, top + 0.04f, v) * (1.f - Smooth(0.5f, 0.56f, v));
}

/// A crescent moon on the middle of the flank. Distances in texels, so it stays round.
float Moon(float u, float v) {
  const float x = u * static_cast<float>(kWidth);
  const float y = v * static_cast<float>(kBodyRows);
  const float outer = std::hypot(x - 58.f, y - 11.f);
  const float inner = std::hypot(x - 63.f, y - 9.f);
  // A disc less a second one shifted towards the head: texel (58, 11) is 5.4 from the inner centre
  // and stays bare, (52, 11) is 11.2 away and takes full ink.
  return (1.f - Smooth(7.f, 8.f, outer)) * Smooth(6.f, 7.f, inner);
}

const std::map<std::string, TextureImage, std::less<>>& All() {
  // The transparent std::less<> lets Find search with a string_view without building a string.
  static const std::map<std::string, TextureImage, std::less<>> all = [] {
    std::map<std::string, TextureImage, std::less<>> m;
    m.emplace("Tattoo_Stripes", Paint({0.28f, 0.05f, 0.05f, 1.f}, Stripes));
    m.emplace("Tattoo_Flame", Paint({0.95f, 0.32f, 0.05f, 1.f}, Flame));
    m.emplace("Tattoo_Moon", Paint({0.85f, 0.92f, 1.f, 1.f}, Moon));
    return m;
  }();
  return all;
}

}  // namespace

const TextureImage* TattooTextures::Find(std::string_view name) {
  const auto& all = All();
  auto it = all.find(name);
  return it == all.end() ? nullptr : &it->second;
}

std::vector<std::string_view> TattooTextures::Names() {
  std::vector<std::string_view> names;
  for (const auto& [name, image] : All()) names.emplace_back(name);
  return names;
}

}  // namespace world
