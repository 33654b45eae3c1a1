#pragma once

#include "engine/math/vector2.h"

namespace engine {

/// Axis-aligned 2D rectangle: position (x, y) of the minimum corner and size (width, height).
/// Units are the caller's (pixels, canvas units, normalised viewport).
struct Rect {
  float x = 0.f;
  float y = 0.f;
  float width = 0.f;
  float height = 0.f;

  constexpr Rect() = default;
  constexpr Rect(float xValue, float yValue, float widthValue, float heightValue)
      : x(xValue), y(yValue), width(widthValue), height(heightValue) {}
  constexpr Rect(Vector2 position, Vector2 size) : Rect(position.x, position.y, size.x, size.y) {}

  static const Rect zero;
  static Rect MinMaxRect(float minX, float minY, float maxX, float maxY) {
    return {minX, minY, maxX - minX, maxY - minY};
  }

  float xMin() const { return x; }
  float xMax() const { return x + width; }
  float yMin() const { return y; }
  float yMax() const { return y + height; }
  Vector2 position() const { return {x, y}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 min() const { return {xMin(), yMin()}; }
  Vector2 max() const { return {xMax(), yMax()}; }
  /// Moves the rectangle so that its centre is c (size unchanged).
  void SetCenter(Vector2 c);

  /// Half-open: the minimum edges are inside, the maximum edges are not. A negative width or
  /// height contains nothing.
  bool Contains(Vector2 point) const;
  /// True when the interiors overlap (touching edges do not count).
  bool Overlaps(const Rect& other) const;
  /// Point at normalised coordinates (0..1 across, clamped) inside the rectangle.
  Vector2 NormalizedToPoint(Vector2 normalizedCoordinates) const;
  /// Normalised coordinates of the point, clamped to [0, 1]; 0 on an axis of zero size.
  Vector2 PointToNormalized(Vector2 point) const;
};

inline constexpr Rect Rect::zero{0.f, 0.f, 0.f, 0.f};

/// Exact comparison.
constexpr bool operator==(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

}  // namespace engine
