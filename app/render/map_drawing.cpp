/*
 * Draws map icons as vector shapes and lays a generated picture of the world under the map panels,
 * all through ImGui draw lists. The picture is coloured on the CPU from the landscape's heights
 * and water, then uploaded to a GL texture on first use and kept by its MapPicture. DrawMapLayers
 * looks at an image's game object to tell which map it carries: a corner map gets the picture
 * cropped around its target plus markers, a full-screen map gets the whole picture. Picture rows
 * run from north to south, so world Z is flipped wherever a position becomes a pixel or a texture
 * coordinate.
 */
#include "app/render/map_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/render/gl.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/kits/map_item.h"
#include "engine/kits/mini_map.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/full_screen_map.h"
#include "world/scenes/game_world.h"
#include "world/terrain/landscape.h"

namespace app {
namespace {

// A new shape needs its own case in DrawMapIcon's switch; without one the icon would draw nothing
// and still report success.
enum class Shape { kArrow, kDot, kRing, kDiamond, kHouse, kStar };

struct Rgb {
  float r, g, b;
};

// The sprite name is a view, so it must point at text that outlives the table, as the string
// literals below do.
struct MarkerKind {
  std::string_view sprite;
  Shape shape;
  Rgb colour;
};

// One line per marker kind, by the sprite name its markers carry.
constexpr MarkerKind kKinds[] = {
    {"MapIcon_Player", Shape::kArrow, {1.f, 1.f, 1.f}},
    {"MapIcon_Home", Shape::kHouse, {0.98f, 0.85f, 0.35f}},
    {"MapIcon_Prey", Shape::kDot, {0.55f, 0.9f, 0.45f}},
    {"MapIcon_Foe", Shape::kDot, {0.95f, 0.3f, 0.25f}},
    {"MapIcon_Boss", Shape::kRing, {0.8f, 0.1f, 0.6f}},
    {"MapIcon_Quest", Shape::kDiamond, {0.35f, 0.7f, 1.f}},
    {"MapIcon_Character", Shape::kStar, {0.75f, 0.55f, 1.f}},
    {"MapIcon_Family", Shape::kDot, {1.f, 0.6f, 0.2f}},
};

// Exact, case-sensitive match; the result points into the static table, and null means the sprite
// is not a map marker.
const MarkerKind* FindKind(std::string_view sprite) {
  for (const MarkerKind& kind : kKinds) {
    if (kind.sprite == sprite) return &kind;
  }
  return nullptr;
}

ImU32 Packed(ImVec4 c) { return ImGui::ColorConvertFloat4ToU32(c); }

// Opacity comes from the tint alone, as marker colours carry none: {1, 0.6, 0.2} under a tint of
// {0.5, 0.5, 0.5, 0.8} gives {0.5, 0.3, 0.1, 0.8}.
ImVec4 Tinted(Rgb c, ImVec4 tint) { return {c.r * tint.x, c.g * tint.y, c.b * tint.z, tint.w}; }

// Not passed through Tinted, so outlines keep this colour and opacity whatever the tint.
const ImU32 kOutline = IM_COL32(20, 20, 20, 230);
// Corner map icons are never drawn smaller than this, so a creature's dot stays readable on a
// small window.
constexpr float kLegiblePixels = 11.f;

}  // namespace

bool IsMapIcon(std::string_view sprite) { return FindKind(sprite) != nullptr; }

// `size` is the icon's full width in pixels and `c` its centre. Returns false, with nothing drawn,
// for a sprite that is not in kKinds. Dots and rings look the same at any angle, so rotation shows
// on the other shapes.
bool DrawMapIcon(ImDrawList& list, std::string_view sprite, ImVec2 c, float size,
                 float rotationDegrees, ImVec4 tint) {
  const MarkerKind* kind = FindKind(sprite);
  if (!kind) return false;
  const ImU32 fill = Packed(Tinted(kind->colour, tint));
  const float r = size * 0.5f;
  const float a = rotationDegrees * std::numbers::pi_v<float> / 180.f;
  // The icon's up and right, turned anticlockwise on a screen whose y grows downwards.
  const ImVec2 up{-std::sin(a), -std::cos(a)};
  const ImVec2 right{std::cos(a), -std::sin(a)};
  auto at = [&](float u, float v) {  // u right, v up, in radii
    return ImVec2{c.x + (right.x * u + up.x * v) * r, c.y + (right.y * u + up.y * v) * r};
  };
  switch (kind->shape) {
    // The notch at the tail makes the arrow concave, which AddConvexPolyFilled cannot fill, so it
    // is filled as two triangles sharing the line from tip to notch.
    case Shape::kArrow: {
      const ImVec2 points[] = {at(0.f, 1.f), at(0.75f, -0.8f), at(0.f, -0.4f), at(-0.75f, -0.8f)};
      list.AddConvexPolyFilled(points, 3, fill);  // the right half
      const ImVec2 left[] = {points[0], points[2], points[3]};
      list.AddConvexPolyFilled(left, 3, fill);
      list.AddPolyline(points, 4, kOutline, ImDrawFlags_Closed, std::max(1.f, size * 0.06f));
      break;
    }
    case Shape::kDot:
      list.AddCircleFilled(c, r, fill);
      list.AddCircle(c, r, kOutline, 0, std::max(1.f, size * 0.08f));
      break;
    case Shape::kRing:
      // A dark disc with a coloured band over it. The band is 0.44 of the radius thick around 0.7,
      // so it covers about 0.48 to 0.92 and leaves a dark centre and a dark rim.
      list.AddCircleFilled(c, r, kOutline);
      list.AddCircle(c, r * 0.7f, fill, 0, std::max(1.5f, size * 0.22f));
      break;
    case Shape::kDiamond: {
      const ImVec2 points[] = {at(0.f, 1.f), at(0.75f, 0.f), at(0.f, -1.f), at(-0.75f, 0.f)};
      list.AddConvexPolyFilled(points, 4, fill);
      list.AddPolyline(points, 4, kOutline, ImDrawFlags_Closed, std::max(1.f, size * 0.06f));
      break;
    }
    // Also concave, under the eaves: roof and walls are filled apart, then one outline runs round
    // all seven points.
    case Shape::kHouse: {
      const ImVec2 points[] = {at(0.f, 1.f),     at(0.9f, 0.1f),    at(0.65f, 0.1f),
                               at(0.65f, -0.9f), at(-0.65f, -0.9f), at(-0.65f, 0.1f),
                               at(-0.9f, 0.1f)};
      const ImVec2 roof[] = {points[0], points[1], points[6]};
      list.AddConvexPolyFilled(roof, 3, fill);
      const ImVec2 walls[] = {points[2], points[3], points[4], points[5]};
      list.AddConvexPolyFilled(walls, 4, fill);
      list.AddPolyline(points, 7, kOutline, ImDrawFlags_Closed, std::max(1.f, size * 0.06f));
      break;
    }
    case Shape::kStar: {
      ImVec2 points[10];
      for (int i = 0; i < 10; ++i) {
        const float t = static_cast<float>(i) * std::numbers::pi_v<float> / 5.f;
        // Even points are the star's tips, odd ones the inner corners between them.
        const float radius = i % 2 == 0 ? 1.f : 0.45f;
        points[i] = at(std::sin(t) * radius, std::cos(t) * radius);
      }
      for (int i = 0; i < 10; i += 2) {
        // One convex kite per tip: the tip, its two neighbouring inner corners and the centre.
        // Adding 9 modulo 10 steps back one point without going negative, so tip 0 takes points 1
        // and 9.
        const ImVec2 tip[] = {points[i], points[(i + 1) % 10], c, points[(i + 9) % 10]};
        list.AddConvexPolyFilled(tip, 4, fill);
      }
      list.AddPolyline(points, 10, kOutline, ImDrawFlags_Closed, std::max(1.f, size * 0.05f));
      break;
    }
  }
  return true;
}

// Turns a world position into a pixel centre and size on the panel. Gives nothing for an empty
// panel or span, or for a target outside the panel that is not to be shown there.
std::optional<CornerMark> PlaceOnCornerMap(const CornerView& view, float x, float z, float size,
                                           bool showOffScreen, float border, float offScreenSize) {
  const float width = view.max.x - view.min.x;
  const float height = view.max.y - view.min.y;
  if (width <= 0.f || height <= 0.f || view.worldSpan <= 0.f) return std::nullopt;
  // The shorter side spans worldSpan. On a 200 by 200 panel with a span of 100, a unit is 2
  // pixels, so a target 30 east and 10 north lands 60 right of and 20 above the centre.
  const float perMetre = std::min(width, height) / view.worldSpan;
  const ImVec2 centre{(view.min.x + view.max.x) * 0.5f, (view.min.y + view.max.y) * 0.5f};
  CornerMark mark;
  mark.centre = {centre.x + (x - view.centreX) * perMetre,
                 centre.y - (z - view.centreZ) * perMetre};
  mark.size = size * view.pixelsPerUnit;
  const bool inside = mark.centre.x >= view.min.x && mark.centre.x <= view.max.x &&
                      mark.centre.y >= view.min.y && mark.centre.y <= view.max.y;
  if (inside) return mark;
  if (!showOffScreen) return std::nullopt;
  mark.atBorder = true;
  mark.size = offScreenSize * view.pixelsPerUnit;
  // Half the icon is added to the border so that its edge, not its centre, keeps the distance.
  const float keep = border * view.pixelsPerUnit + mark.size * 0.5f;
  // Along the line from the centre, so the border icon points the way to its target.
  const float dx = mark.centre.x - centre.x;
  const float dy = mark.centre.y - centre.y;
  // On a panel too small for the border this reaches zero, which puts the icon on the centre line
  // instead of flipping it to the far side.
  const float halfW = std::max(0.f, width * 0.5f - keep);
  const float halfH = std::max(0.f, height * 0.5f - keep);
  // The tighter axis decides. With 90 pixels of room both ways, an offset of (160, -80) gives
  // min(0.5625, 1.125) and ends at (90, -45), still on the same line. The huge value takes an axis
  // with no offset out of the choice.
  const float scale = std::min(std::abs(dx) > 0.f ? halfW / std::abs(dx) : 1e9f,
                               std::abs(dy) > 0.f ? halfH / std::abs(dy) : 1e9f);
  mark.centre = {centre.x + dx * scale, centre.y + dy * scale};
  return mark;
}

// Returns RGBA bytes, four per pixel, with the north-west corner of the world first.
std::vector<uint8_t> MapPicturePixels(const world::Landscape& landscape, int size) {
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4u);
  const float half = landscape.halfSize();
  const float step = 2.f * half / static_cast<float>(size);
  const float low = landscape.minHeight();
  // The floor keeps flat ground from dividing by zero below.
  const float range = std::max(1e-3f, landscape.maxHeight() - low);
  for (int row = 0; row < size; ++row) {
    // Samples pixel centres: with a half size of 100 and 4 rows the step is 50, so row 0 reads z =
    // 75 and row 3 reads z = -75.
    const float z = half - (static_cast<float>(row) + 0.5f) * step;
    for (int column = 0; column < size; ++column) {
      const float x = -half + (static_cast<float>(column) + 0.5f) * step;
      float r, g, b;
      if (landscape.IsWater(x, z)) {
        r = 0.24f, g = 0.44f, b = 0.66f;
      } else {
        const float t = std::clamp((landscape.Height(x, z) - low) / range, 0.f, 1.f);
        // Grassland low, dry grass above it, bare rock on the heights.
        r = t < 0.5f ? 0.36f + t * 0.3f : 0.51f + (t - 0.5f) * 0.5f;
        // The two ramps of each channel meet at t = 0.5 (green at 0.53), so no band edge shows
        // there; keep that when changing a colour.
        g = t < 0.5f ? 0.5f + t * 0.06f : 0.53f + (t - 0.5f) * 0.3f;
        b = t < 0.5f ? 0.26f + t * 0.1f : 0.31f + (t - 0.5f) * 0.6f;
        // Light from the north-west: slopes facing it brighten, the others darken.
        const float east = landscape.Height(x + step, z) - landscape.Height(x - step, z);
        const float north = landscape.Height(x, z + step) - landscape.Height(x, z - step);
        const float shade = std::clamp(1.f + (east - north) * -0.5f / step * 0.35f, 0.6f, 1.3f);
        r *= shade, g *= shade, b *= shade;
      }
      uint8_t* p = &pixels[(static_cast<size_t>(row) * static_cast<size_t>(size) +
                            static_cast<size_t>(column)) *
                           4u];
      p[0] = static_cast<uint8_t>(std::clamp(r, 0.f, 1.f) * 255.f);
      p[1] = static_cast<uint8_t>(std::clamp(g, 0.f, 1.f) * 255.f);
      p[2] = static_cast<uint8_t>(std::clamp(b, 0.f, 1.f) * 255.f);
      p[3] = 255;
    }
  }
  return pixels;
}

// Deleting the texture needs the GL context it belongs to, so the picture must go before the
// context does.
MapPicture::~MapPicture() {
  if (texture_ != 0) glDeleteTextures(1, &texture_);
}

// Returns the null id while there is no picture, which callers must check. Needs a current GL
// context, and must run before halfSize() is read, as it fills that in.
ImTextureID MapPicture::Texture() {
  if (!tried_) {
    // Set before the world is looked up, so there is one attempt per object: a first call without
    // an active world leaves this picture empty for good.
    tried_ = true;
    const auto world = world::GameWorld::Active();
    if (world && world->landscape.halfSize() > 0.f) {
      halfSize_ = world->landscape.halfSize();
      const std::vector<uint8_t> pixels = MapPicturePixels(world->landscape, kSize);
      glGenTextures(1, &texture_);
      glBindTexture(GL_TEXTURE_2D, texture_);
      // GL's default minifying filter expects mipmaps; with just level 0 uploaded, the texture
      // would be incomplete without this.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      // The first row uploaded sits at v = 0, so texture coordinate (0, 0) is the north-west
      // corner and no flip is needed when drawing.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   pixels.data());
      glBindTexture(GL_TEXTURE_2D, 0);
    }
  }
  return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture_));
}

namespace {

// The map panels' frames stay clear of the picture.
constexpr float kFrameInset = 6.f;

ImVec2 Inset(ImVec2 p, float by) { return {p.x + by, p.y + by}; }

}  // namespace

// A corner map works without a picture and still shows its markers; the full-screen map draws
// nothing here but the picture, so it returns early without one.
void DrawMapLayers(ImDrawList& list, const engine::Image& image, ImVec2 min, ImVec2 max,
                   float pixelsPerUnit, MapPicture* picture) {
  const engine::GameObject& object = image.gameObject();
  if (const auto* map = object.GetComponent<engine::MiniMap>()) {
    DrawCornerMap(list, *map, min, max, pixelsPerUnit, picture);
    return;
  }
  const auto* full = object.GetComponent<game::FullScreenMap>();
  if (!full || !picture) return;
  const ImTextureID texture = picture->Texture();
  const engine::RectTransform* layer = full->iconsParent.Get();
  // The width is a divisor just below.
  if (!texture || !layer || layer->rect().width <= 0.f) return;
  // The world's square as the map's camera sees it on the icon layer, in pixels.
  const float scale = (max.x - min.x) / layer->rect().width;
  const ImVec2 centre{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
  const float half = picture->halfSize();
  // MapPosition is measured from the layer's centre with y upwards, hence the subtraction when it
  // becomes a screen y. Two opposite corners are enough to place the whole picture.
  const engine::Vector2 nw = full->MapPosition({-half, 0.f, half});
  const engine::Vector2 se = full->MapPosition({half, 0.f, -half});
  list.PushClipRect(Inset(min, kFrameInset), Inset(max, -kFrameInset), true);
  list.AddImage(texture, {centre.x + nw.x * scale, centre.y - nw.y * scale},
                {centre.x + se.x * scale, centre.y - se.y * scale});
  list.PopClipRect();
}

void DrawCornerMap(ImDrawList& list, const engine::MiniMap& map, ImVec2 min, ImVec2 max,
                   float pixelsPerUnit, MapPicture* picture) {
  CornerView view{min, max};
  view.worldSpan = map.worldSpan;
  view.pixelsPerUnit = pixelsPerUnit;
  const engine::Transform* target = map.target.Get();
  if (target) {
    view.centreX = target->position().x;
    view.centreZ = target->position().z;
  }
  if (const ImTextureID texture = picture ? picture->Texture() : ImTextureID{};
      texture && picture->halfSize() > 0.f) {
    // The square of the world around the centre, out of the whole world's picture.
    const float half = picture->halfSize();
    // With a half size of 500, a span of 100 and the centre at the origin, uv0 is (0.45, 0.45) and
    // uv1 (0.55, 0.55). Near the world's edge these leave 0 to 1, and the clamped texture repeats
    // its border pixels.
    const float span = view.worldSpan;
    const ImVec2 uv0{(view.centreX - span * 0.5f + half) / (2.f * half),
                     (half - (view.centreZ + span * 0.5f)) / (2.f * half)};
    const ImVec2 uv1{uv0.x + span / (2.f * half), uv0.y + span / (2.f * half)};
    list.PushClipRect(Inset(min, kFrameInset), Inset(max, -kFrameInset), true);
    list.AddImage(texture, min, max, uv0, uv1);
    list.PopClipRect();
  }
  // Icons are clipped to the whole panel, not to the picture's inset, so those at the border may
  // overlap the frame.
  list.PushClipRect(min, max, true);
  for (const engine::MapItem* item : map.items()) {
    if (!item->isActiveAndEnabled() || item->icon.empty()) continue;
    const engine::Vector3 p = item->worldPosition();
    const auto mark = PlaceOnCornerMap(view, p.x, p.z, item->size, item->showOffScreen,
                                       item->offScreenBorder, item->offScreenSize);
    if (mark) {
      // Markers stay upright, and an icon name missing from kKinds is skipped quietly because the
      // result is ignored.
      DrawMapIcon(list, item->icon, mark->centre, std::max(mark->size, kLegiblePixels), 0.f,
                  {1.f, 1.f, 1.f, 1.f});
    }
  }
  // Drawn last, so the player's arrow lies over the other markers.
  if (target) {
    const ImVec2 centre{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    // The map keeps north up and the arrow turns instead. DrawMapIcon turns anticlockwise, hence
    // the minus: a yaw of 90 becomes -90 and the arrow points right, along +X.
    DrawMapIcon(list, "MapIcon_Player", centre, 26.f * pixelsPerUnit, -target->eulerAngles().y,
                {1.f, 1.f, 1.f, 1.f});
  }
  list.PopClipRect();
}

}  // namespace app
