/*
 * Paints the UI's sprites from vector shapes into an ImGui draw list instead of using image files.
 * DrawSprite looks the name up in the catalog and switches on the shape; button shapes paint a
 * face, then place a glyph on it through GlyphAt and DrawGlyph. DrawMeter and DrawSliderValue
 * paint the parts of a bar that depend on a value. Later calls cover earlier ones, so the order of
 * the draw calls is part of each picture. Colours are scaled by the caller's tint, at least in
 * their alpha, so fading the tint fades the whole sprite. The one state kept between calls is the
 * set of unknown names already logged.
 */
#include "app/ui/sprite_icons.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "app/ui/sprite_catalog.h"
#include "engine/core/log.h"

namespace app {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Packs a float colour into ImGui's 32-bit form, clamping each channel to 0..1. alphaScale touches
// the alpha alone: a tint with alpha 0.8 and a scale of 0.35 gives 0.28.
ImU32 Col(ImVec4 c, float alphaScale = 1.f) {
  return ImGui::ColorConvertFloat4ToU32({c.x, c.y, c.z, c.w * alphaScale});
}

// Multiplies channel by channel, alpha included. A white opaque tint leaves the colour as it is; a
// tint alpha of 0.5 turns an accent's 0.95 into 0.475.
ImVec4 Mul(ImVec4 a, ImVec4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }

ImVec4 AccentColor(SpriteAccent accent) {
  switch (accent) {
    case SpriteAccent::kAmber:
      return {0.93f, 0.62f, 0.18f, 0.95f};
    case SpriteAccent::kGreen:
      return {0.27f, 0.66f, 0.3f, 0.95f};
    case SpriteAccent::kBlue:
      return {0.22f, 0.47f, 0.78f, 0.95f};
    case SpriteAccent::kRed:
      return {0.78f, 0.24f, 0.2f, 0.95f};
    case SpriteAccent::kSlate:
      return {0.2f, 0.24f, 0.27f, 0.9f};
  }
  // Reached just for a value outside the enum. The switch has no default label, so a compiler that
  // checks enum switches can point out a new accent without a colour.
  return {1.f, 1.f, 1.f, 1.f};
}

// A glyph is drawn in a unit box: (0, 0) top-left to (1, 1) bottom-right of the glyph area.
struct Glyph {
  // A reference, so a Glyph must not outlive the list it draws into. Here each one is a temporary
  // passed straight to DrawGlyph.
  ImDrawList& list;
  ImVec2 origin;
  float size;
  ImU32 color;
  ImU32 hole;  // the colour behind the glyph, for cut-outs

  // Unit coordinates to pixels: with origin (100, 50) and size 40, the point (0.5, 0.62) lands at
  // (120, 74.8). One size serves both axes, so circles stay round.
  ImVec2 P(float x, float y) const { return {origin.x + x * size, origin.y + y * size}; }
  // Scales a length or thickness without adding the origin; the default line width 0.09 is 3.6
  // pixels at size 40.
  float L(float v) const { return v * size; }
  void Line(float x0, float y0, float x1, float y1, float width = 0.09f) const {
    list.AddLine(P(x0, y0), P(x1, y1), color, L(width));
  }
  void Disc(float x, float y, float r) const { list.AddCircleFilled(P(x, y), L(r), color, 24); }
  // Paints over the glyph in the background colour; nothing is really cut out. It must therefore
  // come after the shape it pierces.
  void Hole(float x, float y, float r) const { list.AddCircleFilled(P(x, y), L(r), hole, 16); }
  void Ring(float x, float y, float r, float width = 0.08f) const {
    list.AddCircle(P(x, y), L(r), color, 32, L(width));
  }
  void Tri(float x0, float y0, float x1, float y1, float x2, float y2) const {
    list.AddTriangleFilled(P(x0, y0), P(x1, y1), P(x2, y2), color);
  }
  void Quad(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) const {
    list.AddQuadFilled(P(x0, y0), P(x1, y1), P(x2, y2), P(x3, y3), color);
  }
  void Box(float x0, float y0, float x1, float y1, float rounding = 0.f) const {
    list.AddRectFilled(P(x0, y0), P(x1, y1), color, L(rounding));
  }
  // Angles are in radians, and y grows downwards, so 0 points right and rising angles turn
  // clockwise on screen. PathStroke draws the list's current path and empties it, ready for the
  // next one.
  void Arc(float x, float y, float r, float from, float to, float width = 0.09f) const {
    list.PathArcTo(P(x, y), L(r), from, to, 24);
    list.PathStroke(color, 0, L(width));
  }
  void Polyline(std::initializer_list<ImVec2> points, float width = 0.1f) const {
    for (ImVec2 p : points) list.PathLineTo(P(p.x, p.y));
    list.PathStroke(color, 0, L(width));
  }
};

// [SECTION] Glyphs

void Drop(const Glyph& g) {
  // The triangle's lower corners lie just inside the disc, 0.231 from its centre against a radius
  // of 0.24, so the outline has no notch.
  g.Disc(0.5f, 0.62f, 0.24f);
  g.Tri(0.5f, 0.12f, 0.28f, 0.55f, 0.72f, 0.55f);
}

void Meat(const Glyph& g) {
  g.Line(0.3f, 0.72f, 0.62f, 0.4f, 0.1f);  // the bone
  g.Disc(0.24f, 0.72f, 0.07f);
  g.Disc(0.3f, 0.8f, 0.07f);
  g.Disc(0.64f, 0.38f, 0.24f);  // the meat
}

// Two discs make the lobes, and a triangle as wide as both together runs down to the point.
void Heart(const Glyph& g) {
  g.Disc(0.33f, 0.38f, 0.19f);
  g.Disc(0.67f, 0.38f, 0.19f);
  g.Tri(0.15f, 0.45f, 0.85f, 0.45f, 0.5f, 0.86f);
}

void Bolt(const Glyph& g) {
  g.Tri(0.6f, 0.08f, 0.28f, 0.56f, 0.52f, 0.52f);
  g.Tri(0.48f, 0.46f, 0.72f, 0.44f, 0.38f, 0.92f);
}

// Head and shaft overlap by 0.02 so that no seam shows between them. Pointing up, the head ends at
// 0.5 and the shaft starts at 0.48; pointing down, the same sizes are mirrored.
void Arrow(const Glyph& g, bool up) {
  const float tip = up ? 0.15f : 0.85f;
  g.Tri(0.5f, tip, 0.2f, 0.5f, 0.8f, 0.5f);
  g.Box(0.4f, up ? 0.48f : 0.15f, 0.6f, up ? 0.85f : 0.52f);
}

void Waves(const Glyph& g) {
  g.Disc(0.3f, 0.5f, 0.1f);
  g.Arc(0.3f, 0.5f, 0.25f, -kPi / 4.f, kPi / 4.f);
  g.Arc(0.3f, 0.5f, 0.42f, -kPi / 4.f, kPi / 4.f);
}

void Flame(const Glyph& g) {
  g.Disc(0.5f, 0.64f, 0.24f);
  g.Tri(0.5f, 0.08f, 0.27f, 0.6f, 0.73f, 0.6f);
  g.Tri(0.68f, 0.2f, 0.6f, 0.55f, 0.76f, 0.6f);
}

// Each line is a full diameter, so three of them at 0, 60 and 120 degrees give six arms. For i = 1
// the half-length splits into dx 0.19 and dy 0.33.
void Snowflake(const Glyph& g) {
  for (int i = 0; i < 3; ++i) {
    const float a = kPi * static_cast<float>(i) / 3.f;
    const float dx = 0.38f * std::cos(a);
    const float dy = 0.38f * std::sin(a);
    g.Line(0.5f - dx, 0.5f - dy, 0.5f + dx, 0.5f + dy, 0.08f);
  }
  g.Disc(0.5f, 0.5f, 0.09f);
}

void Shield(const Glyph& g) {
  g.Box(0.25f, 0.15f, 0.75f, 0.52f, 0.04f);
  g.Tri(0.25f, 0.5f, 0.75f, 0.5f, 0.5f, 0.88f);
}

void Menu(const Glyph& g) {
  for (float y : {0.3f, 0.5f, 0.7f}) g.Line(0.22f, y, 0.78f, y, 0.1f);
}

void FoldedMap(const Glyph& g) {
  g.Polyline({{0.18f, 0.28f}, {0.4f, 0.2f}, {0.6f, 0.28f}, {0.82f, 0.2f}}, 0.07f);
  g.Polyline({{0.18f, 0.8f}, {0.4f, 0.72f}, {0.6f, 0.8f}, {0.82f, 0.72f}}, 0.07f);
  for (float x : {0.18f, 0.4f, 0.6f, 0.82f}) {
    // Comparing floats with == is exact here because x comes from the same literals in the list
    // above. The posts at 0.18 and 0.6 start and end 0.08 lower, which matches the corners of the
    // two zigzag lines.
    const bool low = x == 0.18f || x == 0.6f;
    g.Line(x, low ? 0.28f : 0.2f, x, low ? 0.8f : 0.72f, 0.07f);
  }
}

void Bubble(const Glyph& g) {
  g.Box(0.15f, 0.2f, 0.85f, 0.66f, 0.12f);
  g.Tri(0.3f, 0.6f, 0.5f, 0.6f, 0.26f, 0.85f);
}

void Cross(const Glyph& g) {
  g.Line(0.25f, 0.25f, 0.75f, 0.75f, 0.12f);
  g.Line(0.75f, 0.25f, 0.25f, 0.75f, 0.12f);
}

void Restart(const Glyph& g) {
  // Sweeps 297 degrees, from -63 to 234, and leaves a gap at the top. The triangle below sits on
  // the -63 degree end as the arrowhead.
  g.Arc(0.5f, 0.5f, 0.3f, -kPi * 0.35f, kPi * 1.3f, 0.1f);
  g.Tri(0.62f, 0.08f, 0.82f, 0.3f, 0.56f, 0.34f);
}

void Squares(const Glyph& g) {
  g.Box(0.2f, 0.2f, 0.46f, 0.46f, 0.04f);
  g.Box(0.54f, 0.2f, 0.8f, 0.46f, 0.04f);
  g.Box(0.2f, 0.54f, 0.46f, 0.8f, 0.04f);
  g.Box(0.54f, 0.54f, 0.8f, 0.8f, 0.04f);
}

void Skull(const Glyph& g) {
  g.Disc(0.5f, 0.44f, 0.28f);
  g.Box(0.36f, 0.6f, 0.64f, 0.82f, 0.04f);
  g.Hole(0.4f, 0.44f, 0.07f);
  g.Hole(0.6f, 0.44f, 0.07f);
}

// cx, cy and s move and shrink the paw inside the unit box, before Glyph scales it to pixels.
// Pack's first paw (0.32, 0.36, 0.55) puts the big pad at (0.32, 0.437) with radius 0.094.
void Paw(const Glyph& g, float cx = 0.5f, float cy = 0.5f, float s = 1.f) {
  auto at = [&](float x, float y, float r) {
    g.Disc(cx + (x - 0.5f) * s, cy + (y - 0.5f) * s, r * s);
  };
  at(0.5f, 0.64f, 0.17f);
  at(0.27f, 0.42f, 0.08f);
  at(0.41f, 0.28f, 0.08f);
  at(0.59f, 0.28f, 0.08f);
  at(0.73f, 0.42f, 0.08f);
}

// One bent stroke drawn three times, each copy 0.2 further right.
void Claws(const Glyph& g) {
  for (int i = 0; i < 3; ++i) {
    const float dx = 0.2f * static_cast<float>(i);
    g.Polyline({{0.38f + dx, 0.14f}, {0.3f + dx, 0.48f}, {0.18f + dx, 0.86f}}, 0.08f);
  }
}

void Jump(const Glyph& g) {
  g.Polyline({{0.2f, 0.5f}, {0.5f, 0.2f}, {0.8f, 0.5f}}, 0.1f);
  g.Polyline({{0.2f, 0.78f}, {0.5f, 0.48f}, {0.8f, 0.78f}}, 0.1f);
}

void Sprint(const Glyph& g) {
  g.Polyline({{0.22f, 0.2f}, {0.5f, 0.5f}, {0.22f, 0.8f}}, 0.1f);
  g.Polyline({{0.5f, 0.2f}, {0.78f, 0.5f}, {0.5f, 0.8f}}, 0.1f);
}

// Three feathers fan out from the shared point (0.15, 0.72), each shorter than the one above.
void Wing(const Glyph& g) {
  g.Tri(0.15f, 0.72f, 0.88f, 0.18f, 0.78f, 0.42f);
  g.Tri(0.15f, 0.72f, 0.8f, 0.44f, 0.68f, 0.62f);
  g.Tri(0.15f, 0.72f, 0.66f, 0.64f, 0.5f, 0.8f);
}

void Pack(const Glyph& g) {
  Paw(g, 0.32f, 0.36f, 0.55f);
  Paw(g, 0.68f, 0.36f, 0.55f);
  Paw(g, 0.5f, 0.72f, 0.55f);
}

void Star(const Glyph& g) {
  ImVec2 outer[5];
  ImVec2 inner[5];
  for (int i = 0; i < 5; ++i) {
    // Starts at -90 degrees, which is straight up, and steps by 72. The inner corner b lies half a
    // step further on, 36 degrees after its tip.
    const float a = -kPi / 2.f + 2.f * kPi * static_cast<float>(i) / 5.f;
    const float b = a + kPi / 5.f;
    // The centre sits at 0.54, not 0.5, because a five-pointed star reaches further up than down:
    // the top tip is at 0.10 and the lowest tips at about 0.90.
    outer[i] = g.P(0.5f + 0.44f * std::cos(a), 0.54f + 0.44f * std::sin(a));
    inner[i] = g.P(0.5f + 0.18f * std::cos(b), 0.54f + 0.18f * std::sin(b));
  }
  // A star isn't convex, so ImGui's convex fill can't take its whole outline. The inner pentagon
  // is filled first, then one triangle for each tip.
  g.list.AddConvexPolyFilled(inner, 5, g.color);
  for (int i = 0; i < 5; ++i) {
    // (i + 4) % 5 is the inner corner before the tip, wrapping round: tip 0 stands between
    // inner[4] and inner[0].
    g.list.AddTriangleFilled(outer[i], inner[i], inner[(i + 4) % 5], g.color);
  }
}

void Share(const Glyph& g) {
  g.Line(0.3f, 0.5f, 0.7f, 0.26f, 0.07f);
  g.Line(0.3f, 0.5f, 0.7f, 0.74f, 0.07f);
  g.Disc(0.3f, 0.5f, 0.12f);
  g.Disc(0.7f, 0.26f, 0.12f);
  g.Disc(0.7f, 0.74f, 0.12f);
}

void Thumb(const Glyph& g) {
  g.Box(0.16f, 0.46f, 0.32f, 0.86f, 0.03f);  // the cuff
  g.Box(0.38f, 0.44f, 0.82f, 0.86f, 0.1f);   // the fist
  g.Quad(0.4f, 0.5f, 0.48f, 0.12f, 0.62f, 0.16f, 0.62f, 0.5f);
}

void Lock(const Glyph& g) {
  // With y growing downwards, pi to 2 pi is the upper half of the circle. The two short lines
  // lengthen the shackle to 0.5, just past the top of the body at 0.48.
  g.Arc(0.5f, 0.42f, 0.18f, kPi, 2.f * kPi, 0.09f);
  g.Line(0.32f, 0.42f, 0.32f, 0.5f, 0.09f);
  g.Line(0.68f, 0.42f, 0.68f, 0.5f, 0.09f);
  g.Box(0.22f, 0.48f, 0.78f, 0.86f, 0.06f);
  g.Hole(0.5f, 0.64f, 0.06f);
}

void Coin(const Glyph& g) {
  g.Ring(0.5f, 0.5f, 0.36f, 0.08f);
  g.Disc(0.5f, 0.5f, 0.22f);
  g.Hole(0.5f, 0.5f, 0.08f);
}

// Eight thick spokes run from the centre to 0.42, and the disc of radius 0.3 hides all but their
// ends, which are left as teeth. The hole has to be painted last.
void Gear(const Glyph& g) {
  for (int i = 0; i < 8; ++i) {
    const float a = kPi * static_cast<float>(i) / 4.f;
    g.Line(0.5f, 0.5f, 0.5f + 0.42f * std::cos(a), 0.5f + 0.42f * std::sin(a), 0.14f);
  }
  g.Disc(0.5f, 0.5f, 0.3f);
  g.Hole(0.5f, 0.5f, 0.12f);
}

void Upgrade(const Glyph& g) {
  g.Box(0.16f, 0.6f, 0.34f, 0.86f, 0.03f);
  g.Box(0.41f, 0.4f, 0.59f, 0.86f, 0.03f);
  g.Box(0.66f, 0.16f, 0.84f, 0.86f, 0.03f);
}

void Sparkle(const Glyph& g) {
  g.Quad(0.42f, 0.08f, 0.52f, 0.42f, 0.42f, 0.86f, 0.32f, 0.42f);
  g.Quad(0.06f, 0.46f, 0.42f, 0.36f, 0.78f, 0.46f, 0.42f, 0.56f);
  g.Quad(0.76f, 0.56f, 0.8f, 0.7f, 0.76f, 0.86f, 0.72f, 0.7f);
  g.Quad(0.64f, 0.7f, 0.76f, 0.66f, 0.9f, 0.7f, 0.76f, 0.74f);
}

void Play(const Glyph& g) { g.Tri(0.3f, 0.18f, 0.3f, 0.82f, 0.82f, 0.5f); }

// Stamina and the lightning magic share the bolt. kNone draws nothing, so callers such as Tab
// needn't test for it.
void DrawGlyph(const Glyph& g, SpriteGlyph glyph) {
  switch (glyph) {
    case SpriteGlyph::kNone:
      return;
    case SpriteGlyph::kDrop:
      return Drop(g);
    case SpriteGlyph::kMeat:
      return Meat(g);
    case SpriteGlyph::kHeart:
      return Heart(g);
    case SpriteGlyph::kStamina:
    case SpriteGlyph::kBolt:
      return Bolt(g);
    case SpriteGlyph::kArrowUp:
      return Arrow(g, true);
    case SpriteGlyph::kArrowDown:
      return Arrow(g, false);
    case SpriteGlyph::kWaves:
      return Waves(g);
    case SpriteGlyph::kFlame:
      return Flame(g);
    case SpriteGlyph::kSnowflake:
      return Snowflake(g);
    case SpriteGlyph::kShield:
      return Shield(g);
    case SpriteGlyph::kMenu:
      return Menu(g);
    case SpriteGlyph::kMap:
      return FoldedMap(g);
    case SpriteGlyph::kBubble:
      return Bubble(g);
    case SpriteGlyph::kCross:
      return Cross(g);
    case SpriteGlyph::kRestart:
      return Restart(g);
    case SpriteGlyph::kSquares:
      return Squares(g);
    case SpriteGlyph::kSkull:
      return Skull(g);
    case SpriteGlyph::kPaw:
      return Paw(g);
    case SpriteGlyph::kClaws:
      return Claws(g);
    case SpriteGlyph::kJump:
      return Jump(g);
    case SpriteGlyph::kSprint:
      return Sprint(g);
    case SpriteGlyph::kWing:
      return Wing(g);
    case SpriteGlyph::kPack:
      return Pack(g);
    case SpriteGlyph::kStar:
      return Star(g);
    case SpriteGlyph::kShare:
      return Share(g);
    case SpriteGlyph::kThumb:
      return Thumb(g);
    case SpriteGlyph::kLock:
      return Lock(g);
    case SpriteGlyph::kCoin:
      return Coin(g);
    case SpriteGlyph::kGear:
      return Gear(g);
    case SpriteGlyph::kUpgrade:
      return Upgrade(g);
    case SpriteGlyph::kSparkle:
      return Sparkle(g);
    case SpriteGlyph::kPlay:
      return Play(g);
  }
}

// Turns a centre and a side into the top-left origin that Glyph works from: centre (100, 100) and
// side 56 give the origin (72, 72).
Glyph GlyphAt(ImDrawList& list, ImVec2 centre, float side, ImU32 color, ImU32 hole) {
  return {list, {centre.x - side * 0.5f, centre.y - side * 0.5f}, side, color, hole};
}

// [SECTION] Shapes

void MapPanel(ImDrawList& list, ImVec2 min, ImVec2 max, ImVec4 tint) {
  const float r = std::min(max.x - min.x, max.y - min.y) * 0.06f;
  list.AddRectFilled(min, max, Col(Mul(tint, {0.3f, 0.42f, 0.26f, 0.82f})), r);
  const int lines = 6;
  for (int i = 1; i < lines; ++i) {
    const float t = static_cast<float>(i) / lines;
    const ImU32 grid = Col(Mul(tint, {0.85f, 0.95f, 0.8f, 0.18f}));
    list.AddLine({min.x + (max.x - min.x) * t, min.y}, {min.x + (max.x - min.x) * t, max.y}, grid);
    list.AddLine({min.x, min.y + (max.y - min.y) * t}, {max.x, min.y + (max.y - min.y) * t}, grid);
  }
  list.AddRect(min, max, Col(Mul(tint, {0.95f, 0.9f, 0.75f, 0.9f})), r, 0, std::max(2.f, r * 0.3f));
}

// A raised, rounded button face: the fill, a lighter upper half and a darker edge.
void ButtonFace(ImDrawList& list, ImVec2 min, ImVec2 max, ImVec4 fill, float rounding) {
  const float h = max.y - min.y;
  list.AddRectFilled(min, max, Col(fill), rounding);
  // The gloss is drawn in from the sides and stops just above the middle, with its top corners
  // alone rounded. Its alpha follows the fill's, so it fades along with the button.
  list.AddRectFilled(
      {min.x + rounding * 0.3f, min.y + h * 0.06f}, {max.x - rounding * 0.3f, min.y + h * 0.48f},
      Col({1.f, 1.f, 1.f, 0.13f * fill.w}), rounding * 0.8f, ImDrawFlags_RoundCornersTop);
  list.AddRect(min, max, Col({fill.x * 0.45f, fill.y * 0.45f, fill.z * 0.45f, fill.w}), rounding, 0,
               std::max(1.5f, h * 0.04f));
}

void PillButton(ImDrawList& list, const SpriteArt& art, ImVec2 min, ImVec2 max, ImVec4 tint,
                SpriteState state) {
  const float w = max.x - min.x;
  const float h = max.y - min.y;
  // Tells a normal button from a card. At 300 by 100 it is wide, with rounding 32; at 200 by 200
  // it is a card, with rounding 24.
  const bool wide = w > h * 1.4f;
  ImVec4 fill = Mul(tint, AccentColor(art.accent));
  // A button that is switched on turns amber whatever its own accent, so the chosen one of a group
  // stands out.
  if (state.on) fill = Mul(tint, AccentColor(SpriteAccent::kAmber));
  ButtonFace(list, min, max, fill, wide ? h * 0.32f : std::min(w, h) * 0.12f);
  if (art.glyph == SpriteGlyph::kNone) return;
  const ImU32 ink = Col(Mul(tint, {1.f, 1.f, 1.f, 0.95f}));
  const ImU32 hole = Col(fill);
  if (!state.labelled) {
    DrawGlyph(GlyphAt(list, {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}, std::min(w, h) * 0.6f,
                      ink, hole),
              art.glyph);
  } else if (wide) {
    // The glyph covers 0.275 to 0.825 of the height, measured from the left edge, and the rest of
    // the width is free for the label.
    DrawGlyph(GlyphAt(list, {min.x + h * 0.55f, (min.y + max.y) * 0.5f}, h * 0.55f, ink, hole),
              art.glyph);
  } else {  // a square card with labels above and below: a small glyph between them
    DrawGlyph(GlyphAt(list, {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f},
                      std::min(w, h) * 0.26f, ink, hole),
              art.glyph);
  }
}

// The catalog's accent isn't used here: amber marks the open tab and slate the others.
void Tab(ImDrawList& list, const SpriteArt& art, ImVec2 min, ImVec2 max, ImVec4 tint,
         SpriteState state) {
  const float h = max.y - min.y;
  const ImVec4 fill =
      Mul(tint, state.on ? AccentColor(SpriteAccent::kAmber) : AccentColor(SpriteAccent::kSlate));
  ButtonFace(list, min, max, fill, h * 0.3f);
  const ImVec2 at = state.labelled ? ImVec2{min.x + h * 0.55f, (min.y + max.y) * 0.5f}
                                   : ImVec2{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
  DrawGlyph(GlyphAt(list, at, h * 0.58f, Col(Mul(tint, {1.f, 1.f, 1.f, 0.95f})), Col(fill)),
            art.glyph);
}

void RoundButton(ImDrawList& list, const SpriteArt& art, ImVec2 min, ImVec2 max, ImVec4 tint) {
  const ImVec2 centre{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
  const float side = std::min(max.x - min.x, max.y - min.y);
  const ImVec4 backing = Mul(tint, {0.08f, 0.09f, 0.1f, 0.6f});
  list.AddCircleFilled(centre, side * 0.5f, Col(backing), 40);
  list.AddCircle(centre, side * 0.48f, Col(Mul(tint, {1.f, 1.f, 1.f, 0.75f})), 40,
                 std::max(1.5f, side * 0.03f));
  // The hole colour takes the full tint alpha instead of the backing's 0.6. It is painted over the
  // white glyph, which would shine through a weaker one.
  DrawGlyph(GlyphAt(list, centre, side * 0.56f, Col(Mul(tint, {1.f, 1.f, 1.f, 0.95f})),
                    Col({0.08f, 0.09f, 0.1f, tint.w})),
            art.glyph);
}

void Screen(ImDrawList& list, ImVec2 min, ImVec2 max, ImVec4 tint) {
  // Dark behind the title at the top, the landscape showing through towards the bottom.
  const float mid = min.y + (max.y - min.y) * 0.55f;
  const ImU32 top = Col(tint);
  const ImU32 middle = Col(tint, 0.75f);
  const ImU32 bottom = Col(tint, 0.35f);
  // ImGui takes the corner colours clockwise from the top left. One rectangle can blend between
  // just two rows of colour, so two are stacked; they share the middle colour, and the join
  // doesn't show.
  list.AddRectFilledMultiColor(min, {max.x, mid}, top, top, middle, middle);
  list.AddRectFilledMultiColor({min.x, mid}, max, middle, middle, bottom, bottom);
}

// Four bands, each 30% of the shorter side deep, so 150 pixels in a box of 1000 by 500. They
// overlap in the corners, which come out stronger than the edges.
void Vignette(ImDrawList& list, ImVec2 min, ImVec2 max, ImVec4 tint) {
  const float band = std::min(max.x - min.x, max.y - min.y) * 0.3f;
  const ImU32 edge = Col(tint);
  // Keeps the tint's own red, green and blue with zero alpha, so the fade doesn't drift towards
  // another colour on its way out.
  const ImU32 clear = Col(tint, 0.f);
  list.AddRectFilledMultiColor(min, {max.x, min.y + band}, edge, edge, clear, clear);
  list.AddRectFilledMultiColor({min.x, max.y - band}, max, clear, clear, edge, edge);
  list.AddRectFilledMultiColor(min, {min.x + band, max.y}, edge, clear, clear, edge);
  list.AddRectFilledMultiColor({max.x - band, min.y}, max, clear, edge, edge, clear);
}

void Ellipse(ImDrawList& list, ImVec2 c, float rx, float ry, ImU32 color) {
  constexpr int kPoints = 24;
  ImVec2 points[kPoints];
  // The points run clockwise on screen, the order ImGui's smooth-edged convex fill expects. The
  // outline closes by itself, so the first point isn't repeated.
  for (int i = 0; i < kPoints; ++i) {
    const float a = 2.f * kPi * static_cast<float>(i) / kPoints;
    points[i] = {c.x + rx * std::cos(a), c.y + ry * std::sin(a)};
  }
  list.AddConvexPolyFilled(points, kPoints, color);
}

// A ridge line across the box: filled from `height(t)` (a fraction of the box height, t from 0
// at the left to 1 at the right) down to the bottom.
template <typename Height>
void Ridge(ImDrawList& list, ImVec2 min, ImVec2 max, ImU32 color, Height height) {
  constexpr int kSteps = 64;
  const float w = max.x - min.x;
  const float h = max.y - min.y;
  // Builds the hill from 64 upright strips. The right edge of one is computed just like the left
  // edge of the next, so no gaps open between them. Heights count from the top: a smaller value is
  // a higher hill.
  for (int i = 0; i < kSteps; ++i) {
    const float t0 = static_cast<float>(i) / kSteps;
    const float t1 = static_cast<float>(i + 1) / kSteps;
    const ImVec2 a{min.x + w * t0, min.y + h * height(t0)};
    const ImVec2 b{min.x + w * t1, min.y + h * height(t1)};
    list.AddQuadFilled(a, b, {b.x, max.y}, {a.x, max.y}, color);
  }
}

// foot is the bottom of the trunk, and the tree grows upwards by subtracting from y. The crown
// ends at 0.94 of size above the foot, so size is roughly the tree's height.
void Acacia(ImDrawList& list, ImVec2 foot, float size, ImU32 color) {
  list.AddLine(foot, {foot.x + size * 0.08f, foot.y - size * 0.7f}, color, size * 0.06f);
  list.AddLine({foot.x + size * 0.05f, foot.y - size * 0.45f},
               {foot.x - size * 0.25f, foot.y - size * 0.78f}, color, size * 0.04f);
  list.AddLine({foot.x + size * 0.07f, foot.y - size * 0.55f},
               {foot.x + size * 0.35f, foot.y - size * 0.8f}, color, size * 0.04f);
  Ellipse(list, {foot.x + size * 0.05f, foot.y - size * 0.84f}, size * 0.55f, size * 0.1f, color);
  Ellipse(list, {foot.x - size * 0.2f, foot.y - size * 0.8f}, size * 0.28f, size * 0.08f, color);
}

// The title screen: a savanna at dusk, the sun low over layered hills, acacias on the ridge.
void TitleScreen(ImDrawList& list, ImVec2 min, ImVec2 max, ImVec4 tint) {
  const float w = max.x - min.x;
  const float h = max.y - min.y;
  const float horizon = min.y + h * 0.64f;
  const ImU32 zenith = Col(Mul(tint, {0.09f, 0.14f, 0.3f, 1.f}));
  const ImU32 high = Col(Mul(tint, {0.36f, 0.33f, 0.5f, 1.f}));
  const ImU32 glow = Col(Mul(tint, {0.99f, 0.63f, 0.32f, 1.f}));
  list.AddRectFilledMultiColor(min, {max.x, min.y + h * 0.38f}, zenith, zenith, high, high);
  list.AddRectFilledMultiColor({min.x, min.y + h * 0.38f}, {max.x, horizon}, high, high, glow,
                               glow);
  const ImVec2 sun{min.x + w * 0.7f, horizon - h * 0.1f};
  // The discs shrink from 0.267 to 0.091 of the height, each with just 3.5% alpha. All twelve
  // overlap near the sun, adding up to about 35%, and fewer do further out, so the glow fades
  // smoothly.
  for (int i = 12; i > 0; --i) {  // a soft glow: many faint discs
    list.AddCircleFilled(sun, h * (0.075f + 0.016f * static_cast<float>(i)),
                         Col(Mul(tint, {1.f, 0.78f, 0.45f, 0.035f})), 48);
  }
  list.AddCircleFilled(sun, h * 0.075f, Col(Mul(tint, {1.f, 0.9f, 0.66f, 1.f})), 48);
  // The horizon as the fraction that Ridge expects, 0.64. The hills are painted from far to near,
  // each over the last, and the first one hides the lower part of the sun.
  const float top = (horizon - min.y) / h;
  Ridge(list, min, max, Col(Mul(tint, {0.55f, 0.36f, 0.33f, 1.f})), [top](float t) {
    return top - 0.07f - 0.035f * std::sin(t * 9.f + 1.f) - 0.02f * std::sin(t * 23.f);
  });
  Ridge(list, min, max, Col(Mul(tint, {0.33f, 0.21f, 0.17f, 1.f})), [top](float t) {
    return top - 0.015f - 0.03f * std::sin(t * 5.f + 2.f) - 0.012f * std::sin(t * 31.f);
  });
  const ImU32 dark = Col(Mul(tint, {0.12f, 0.08f, 0.06f, 1.f}));
  Ridge(list, min, max, dark, [top](float t) {
    return top + 0.06f + 0.025f * std::sin(t * 4.f + 0.5f) + 0.008f * std::sin(t * 41.f);
  });
  const ImU32 ground = Col(Mul(tint, {0.07f, 0.05f, 0.04f, 1.f}));
  // Starts at 0.76 of the height. The nearest ridge dips to 0.733 at the lowest, so the ground
  // always begins inside it, in the same dark colour.
  list.AddRectFilledMultiColor({min.x, horizon + h * 0.12f}, max, dark, dark, ground, ground);
  const ImU32 tree = Col(Mul(tint, {0.1f, 0.07f, 0.05f, 1.f}));
  Acacia(list, {min.x + w * 0.14f, horizon + h * 0.05f}, h * 0.2f, tree);
  Acacia(list, {min.x + w * 0.84f, horizon + h * 0.04f}, h * 0.26f, tree);
  Acacia(list, {min.x + w * 0.56f, horizon - h * 0.005f}, h * 0.1f, tree);
}

void PlainBox(ImDrawList& list, ImVec2 min, ImVec2 max, ImVec4 tint, float rounding) {
  list.AddRectFilled(min, max, Col(tint), rounding);
}

// Sprites are drawn again and again, so without the set one unknown name would fill the log.
// std::less<> lets the set be searched with a string_view, and a string is built for new names
// alone.
void WarnUnknown(std::string_view sprite) {
  static std::set<std::string, std::less<>> warned;  // one line per name per process
  if (warned.contains(sprite)) return;
  warned.emplace(sprite);
  engine::Log::Warning("SpriteIcons",
                       "no drawing for sprite \"" + std::string(sprite) + "\"; drawn as a box");
}

}  // namespace

void DrawSprite(ImDrawList& list, std::string_view sprite, ImVec2 min, ImVec2 max, ImVec4 tint,
                SpriteState state) {
  const float w = max.x - min.x;
  const float h = max.y - min.y;
  // An empty or inverted box leaves before the lookup, so an unknown name isn't logged until it
  // has a size to be drawn at.
  if (w <= 0.f || h <= 0.f) return;
  const ImVec2 centre{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
  const float side = std::min(w, h);
  const std::optional<SpriteArt> found = FindSpriteArt(sprite);
  if (!found) {
    WarnUnknown(sprite);
    PlainBox(list, min, max, tint, side * 0.12f);
    return;
  }
  const SpriteArt& art = *found;
  switch (art.shape) {
    case SpriteShape::kTitle:
      return TitleScreen(list, min, max, tint);
    case SpriteShape::kScreen:
      return Screen(list, min, max, tint);
    case SpriteShape::kVignette:
      return Vignette(list, min, max, tint);
    case SpriteShape::kCover:
      return PlainBox(list, min, max, tint, 0.f);
    case SpriteShape::kPanel: {
      // The radius follows the shorter side up to 28 pixels. A 1000 by 600 panel would get 36 and
      // is held at 28, so large cards don't look too round.
      const float r = std::min(side * 0.06f, 28.f);
      list.AddRectFilled(min, max, Col(tint), r);
      // The gold edge ignores the tint's colour and follows its alpha alone, so it stays visible
      // on a dark panel.
      list.AddRect(min, max, Col({1.f, 0.85f, 0.45f, 0.6f * tint.w}), r, 0,
                   std::max(1.5f, side * 0.006f));
      return;
    }
    case SpriteShape::kField:
      list.AddRectFilled(min, max, Col(Mul(tint, {0.06f, 0.07f, 0.08f, 0.75f})), h * 0.2f);
      list.AddRect(min, max, Col(Mul(tint, {1.f, 1.f, 1.f, 0.8f})), h * 0.2f, 0,
                   std::max(1.5f, h * 0.04f));
      return;
    case SpriteShape::kBar:
      return PlainBox(list, min, max, tint, h * 0.5f);
    case SpriteShape::kBadge:
      list.AddCircleFilled(centre, side * 0.5f, Col(tint), 32);
      list.AddCircle(centre, side * 0.47f, Col({1.f, 1.f, 1.f, 0.85f * tint.w}), 32,
                     std::max(1.5f, side * 0.05f));
      return;
    case SpriteShape::kRoundButton:
      return RoundButton(list, art, min, max, tint);
    case SpriteShape::kPillButton:
      return PillButton(list, art, min, max, tint, state);
    case SpriteShape::kTab:
      return Tab(list, art, min, max, tint, state);
    case SpriteShape::kStickBase:
      list.AddCircleFilled(centre, side * 0.5f, Col(Mul(tint, {0.1f, 0.1f, 0.1f, 0.28f})), 48);
      list.AddCircle(centre, side * 0.49f, Col(Mul(tint, {1.f, 1.f, 1.f, 0.55f})), 48,
                     std::max(2.f, side * 0.015f));
      return;
    case SpriteShape::kStickKnob:
      list.AddCircleFilled(centre, side * 0.5f, Col(Mul(tint, {0.95f, 0.95f, 0.95f, 0.8f})), 40);
      list.AddCircle(centre, side * 0.5f, Col(Mul(tint, {0.2f, 0.2f, 0.2f, 0.5f})), 40,
                     std::max(1.5f, side * 0.03f));
      return;
    case SpriteShape::kMap:
      return MapPanel(list, min, max, tint);
  }
}

// Paints the track, the filled part, the outline and then the icon, in that order. fill is a share
// of the width and is clamped to 0..1; fromRight makes the bar empty from the left instead.
void DrawMeter(ImDrawList& list, std::string_view sprite, ImVec2 min, ImVec2 max, float fill,
               bool fromRight, ImVec4 tint) {
  const float w = max.x - min.x;
  const float h = max.y - min.y;
  if (w <= 0.f || h <= 0.f) return;
  const float r = h * 0.5f;
  list.AddRectFilled(min, max, Col({0.04f, 0.05f, 0.05f, 0.55f * tint.w}), r);
  fill = std::clamp(fill, 0.f, 1.f);
  if (fill > 0.f) {
    ImVec2 a = min;
    ImVec2 b = max;
    if (fromRight) {
      a.x = max.x - w * fill;
    } else {
      b.x = min.x + w * fill;
    }
    // The whole rounded bar is drawn and then clipped, so a small fill keeps the curve of the
    // bar's end. On a 200 pixel bar, 0.25 shows the first 50 pixels, or the last 50 with
    // fromRight. Passing true keeps the clip inside the one already set, and each push needs its
    // pop.
    list.PushClipRect(a, b, true);
    list.AddRectFilled(min, max, Col(tint), r);
    list.AddRectFilled({min.x + r * 0.5f, min.y + h * 0.12f}, {max.x - r * 0.5f, min.y + h * 0.45f},
                       Col({1.f, 1.f, 1.f, 0.22f * tint.w}), r * 0.6f);
    list.PopClipRect();
  }
  list.AddRect(min, max, Col({0.f, 0.f, 0.f, 0.5f * tint.w}), r, 0, std::max(1.f, h * 0.06f));
  // Looked up after the bar is painted, so a meter with an unknown name still shows its value and
  // lacks just the icon.
  const std::optional<SpriteArt> art = FindSpriteArt(sprite);
  if (!art) {
    WarnUnknown(sprite);
    return;
  }
  if (art->glyph == SpriteGlyph::kNone) return;
  // The icon sits in a dark disc over the bar's left end, a little taller than the bar.
  const ImVec2 centre{min.x, (min.y + max.y) * 0.5f};
  const ImU32 disc = Col({0.07f, 0.08f, 0.09f, 0.9f * tint.w});
  // The disc is 1.24 times as tall as the bar and centred on its left edge, so it sticks out past
  // min.x by 0.62 of the height. It stays on the left with fromRight too.
  list.AddCircleFilled(centre, h * 0.62f, disc, 28);
  list.AddCircle(centre, h * 0.62f, Col(tint), 28, std::max(1.5f, h * 0.08f));
  DrawGlyph(GlyphAt(list, centre, h * 0.82f, Col({1.f, 1.f, 1.f, tint.w}), disc), art->glyph);
}

// Adds the amber fill and the knob of a slider, not the track, which has to be drawn before. value
// is clamped to 0..1, and at 0 the fill is skipped and the knob still drawn.
void DrawSliderValue(ImDrawList& list, ImVec2 min, ImVec2 max, float value, ImVec4 tint) {
  const float w = max.x - min.x;
  const float h = max.y - min.y;
  if (w <= 0.f || h <= 0.f) return;
  value = std::clamp(value, 0.f, 1.f);
  const float x = min.x + w * value;
  const float r = h * 0.5f;
  if (value > 0.f) {
    list.PushClipRect(min, {x, max.y}, true);
    list.AddRectFilled(min, max, Col(Mul(tint, AccentColor(SpriteAccent::kAmber))), r);
    list.PopClipRect();
  }
  const ImVec2 knob{std::clamp(x, min.x + r, max.x - r), (min.y + max.y) * 0.5f};
  // The radius is 0.72 of the height, more than half, so the knob stands out above and below the
  // bar by 0.22 of its height.
  list.AddCircleFilled(knob, h * 0.72f, Col({0.97f, 0.97f, 0.95f, tint.w}), 28);
  list.AddCircle(knob, h * 0.72f, Col({0.f, 0.f, 0.f, 0.45f * tint.w}), 28,
                 std::max(1.5f, h * 0.06f));
}

}  // namespace app
