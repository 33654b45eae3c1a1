#include "app/ui/sprite_icons.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

namespace app {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

ImU32 Col(ImVec4 c, float alphaScale = 1.f) {
  return ImGui::ColorConvertFloat4ToU32({c.x, c.y, c.z, c.w * alphaScale});
}

ImVec4 Mul(ImVec4 a, ImVec4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool Has(const std::string& name, std::string_view part) {
  return name.find(part) != std::string::npos;
}

// A glyph is drawn in a unit box: (0, 0) top-left to (1, 1) bottom-right of the glyph area.
struct Glyph {
  ImDrawList& list;
  ImVec2 origin;
  float size;
  ImU32 color;

  ImVec2 P(float x, float y) const { return {origin.x + x * size, origin.y + y * size}; }
  float L(float v) const { return v * size; }
  void Line(float x0, float y0, float x1, float y1, float width = 0.09f) const {
    list.AddLine(P(x0, y0), P(x1, y1), color, L(width));
  }
  void Disc(float x, float y, float r) const { list.AddCircleFilled(P(x, y), L(r), color, 24); }
  void Ring(float x, float y, float r, float width = 0.08f) const {
    list.AddCircle(P(x, y), L(r), color, 32, L(width));
  }
  void Tri(float x0, float y0, float x1, float y1, float x2, float y2) const {
    list.AddTriangleFilled(P(x0, y0), P(x1, y1), P(x2, y2), color);
  }
  void Box(float x0, float y0, float x1, float y1, float rounding = 0.f) const {
    list.AddRectFilled(P(x0, y0), P(x1, y1), color, L(rounding));
  }
  void Arc(float x, float y, float r, float from, float to, float width = 0.09f) const {
    list.PathArcTo(P(x, y), L(r), from, to, 24);
    list.PathStroke(color, 0, L(width));
  }
};

void Drop(const Glyph& g) {
  g.Disc(0.5f, 0.62f, 0.24f);
  g.Tri(0.5f, 0.12f, 0.28f, 0.55f, 0.72f, 0.55f);
}

void Meat(const Glyph& g) {
  g.Line(0.3f, 0.72f, 0.62f, 0.4f, 0.1f);  // the bone
  g.Disc(0.24f, 0.72f, 0.07f);
  g.Disc(0.3f, 0.8f, 0.07f);
  g.Disc(0.64f, 0.38f, 0.24f);  // the meat
}

void Arrow(const Glyph& g, bool up) {
  const float tip = up ? 0.15f : 0.85f;
  const float base = up ? 0.5f : 0.5f;
  g.Tri(0.5f, tip, 0.2f, base, 0.8f, base);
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

void Snowflake(const Glyph& g) {
  for (int i = 0; i < 3; ++i) {
    const float a = kPi * static_cast<float>(i) / 3.f;
    const float dx = 0.38f * std::cos(a);
    const float dy = 0.38f * std::sin(a);
    g.Line(0.5f - dx, 0.5f - dy, 0.5f + dx, 0.5f + dy, 0.08f);
  }
  g.Disc(0.5f, 0.5f, 0.09f);
}

void Bolt(const Glyph& g) {
  g.Tri(0.6f, 0.08f, 0.28f, 0.56f, 0.52f, 0.52f);
  g.Tri(0.48f, 0.46f, 0.72f, 0.44f, 0.38f, 0.92f);
}

void Shield(const Glyph& g) {
  g.Box(0.25f, 0.15f, 0.75f, 0.52f, 0.04f);
  g.Tri(0.25f, 0.5f, 0.75f, 0.5f, 0.5f, 0.88f);
}

void Lines(const Glyph& g) {
  for (float y : {0.3f, 0.5f, 0.7f}) g.Line(0.22f, y, 0.78f, y, 0.1f);
}

void FoldedMap(const Glyph& g) {
  g.Line(0.18f, 0.28f, 0.4f, 0.2f, 0.07f);
  g.Line(0.4f, 0.2f, 0.6f, 0.28f, 0.07f);
  g.Line(0.6f, 0.28f, 0.82f, 0.2f, 0.07f);
  g.Line(0.18f, 0.8f, 0.4f, 0.72f, 0.07f);
  g.Line(0.4f, 0.72f, 0.6f, 0.8f, 0.07f);
  g.Line(0.6f, 0.8f, 0.82f, 0.72f, 0.07f);
  for (float x : {0.18f, 0.4f, 0.6f, 0.82f}) {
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
  g.Arc(0.5f, 0.5f, 0.3f, -kPi * 0.35f, kPi * 1.3f, 0.1f);
  g.Tri(0.62f, 0.08f, 0.82f, 0.3f, 0.56f, 0.34f);
}

void Squares(const Glyph& g) {
  g.Box(0.2f, 0.2f, 0.46f, 0.46f, 0.04f);
  g.Box(0.54f, 0.2f, 0.8f, 0.46f, 0.04f);
  g.Box(0.2f, 0.54f, 0.46f, 0.8f, 0.04f);
  g.Box(0.54f, 0.54f, 0.8f, 0.8f, 0.04f);
}

void Skull(const Glyph& g, ImU32 hole) {
  g.Disc(0.5f, 0.44f, 0.28f);
  g.Box(0.36f, 0.6f, 0.64f, 0.82f, 0.04f);
  g.list.AddCircleFilled(g.P(0.4f, 0.44f), g.L(0.07f), hole, 12);
  g.list.AddCircleFilled(g.P(0.6f, 0.44f), g.L(0.07f), hole, 12);
}

void Paw(const Glyph& g) {
  g.Disc(0.5f, 0.64f, 0.17f);
  g.Disc(0.27f, 0.42f, 0.08f);
  g.Disc(0.41f, 0.28f, 0.08f);
  g.Disc(0.59f, 0.28f, 0.08f);
  g.Disc(0.73f, 0.42f, 0.08f);
}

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

}  // namespace

void DrawSprite(ImDrawList& list, std::string_view sprite, ImVec2 min, ImVec2 max, ImVec4 tint) {
  const std::string name = Lower(sprite);
  const float w = max.x - min.x;
  const float h = max.y - min.y;
  if (w <= 0.f || h <= 0.f) return;
  if (Has(name, "minimap")) {
    MapPanel(list, min, max, tint);
    return;
  }
  const ImVec2 centre{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
  const float side = std::min(w, h);
  if (Has(name, "joystick_background")) {
    list.AddCircleFilled(centre, side * 0.5f, Col(Mul(tint, {0.1f, 0.1f, 0.1f, 0.28f})), 48);
    list.AddCircle(centre, side * 0.49f, Col(Mul(tint, {1.f, 1.f, 1.f, 0.55f})), 48,
                   std::max(2.f, side * 0.015f));
    return;
  }
  if (Has(name, "joystick_handle")) {
    list.AddCircleFilled(centre, side * 0.5f, Col(Mul(tint, {0.95f, 0.95f, 0.95f, 0.8f})), 40);
    list.AddCircle(centre, side * 0.5f, Col(Mul(tint, {0.2f, 0.2f, 0.2f, 0.5f})), 40,
                   std::max(1.5f, side * 0.03f));
    return;
  }

  // Button art: a dark round backing, a light rim and a glyph.
  const bool wide = w > h * 1.6f;
  const ImU32 backing = Col(Mul(tint, {0.08f, 0.09f, 0.1f, 0.55f}));
  const ImU32 rim = Col(Mul(tint, {1.f, 1.f, 1.f, 0.7f}));
  const ImU32 glyphColor = Col(Mul(tint, {1.f, 1.f, 1.f, 0.95f}));
  if (wide) {
    list.AddRectFilled(min, max, backing, h * 0.3f);
    list.AddRect(min, max, rim, h * 0.3f, 0, std::max(1.5f, h * 0.04f));
  } else {
    list.AddCircleFilled(centre, side * 0.5f, backing, 40);
    list.AddCircle(centre, side * 0.48f, rim, 40, std::max(1.5f, side * 0.03f));
  }
  const float glyphSide = side * 0.62f;
  const Glyph g{
      list, {centre.x - glyphSide * 0.5f, centre.y - glyphSide * 0.5f}, glyphSide, glyphColor};
  if (Has(name, "drink")) {
    Drop(g);
  } else if (Has(name, "eat")) {
    Meat(g);
  } else if (Has(name, "pickup")) {
    Arrow(g, true);
  } else if (Has(name, "drop")) {
    Arrow(g, false);
  } else if (Has(name, "call")) {
    Waves(g);
  } else if (Has(name, "fire")) {
    Flame(g);
  } else if (Has(name, "ice")) {
    Snowflake(g);
  } else if (Has(name, "lightening") || Has(name, "lightning")) {
    Bolt(g);
  } else if (Has(name, "invincib")) {
    Shield(g);
  } else if (Has(name, "menu")) {
    Lines(g);
  } else if (Has(name, "map")) {
    FoldedMap(g);
  } else if (Has(name, "chat")) {
    Bubble(g);
  } else if (Has(name, "quit") || Has(name, "close")) {
    Cross(g);
  } else if (Has(name, "restart")) {
    Restart(g);
  } else if (Has(name, "moregames")) {
    Squares(g);
  } else if (Has(name, "boss")) {
    Skull(g, backing);
  } else {
    Paw(g);
  }
}

}  // namespace app
