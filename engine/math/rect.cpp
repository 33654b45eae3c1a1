/*
 * Answers point and overlap queries on an axis-aligned rectangle and converts between its
 * coordinates and 0 to 1 fractions.
 */
#include "engine/math/rect.h"

#include "engine/math/mathf.h"

namespace engine {

void Rect::SetCenter(Vector2 c) {
  x = c.x - width * 0.5f;
  y = c.y - height * 0.5f;
}

bool Rect::Contains(Vector2 point) const {
  // Maximum edges are excluded, so rectangles sharing an edge do not both claim a point on it.
  return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
}

bool Rect::Overlaps(const Rect& other) const {
  return other.xMax() > xMin() && other.xMin() < xMax() && other.yMax() > yMin() &&
         other.yMin() < yMax();
}

Vector2 Rect::NormalizedToPoint(Vector2 n) const {
  return {Mathf::Lerp(x, x + width, n.x), Mathf::Lerp(y, y + height, n.y)};
}

Vector2 Rect::PointToNormalized(Vector2 point) const {
  // Points outside clamp to 0 or 1.
  return {Mathf::InverseLerp(x, x + width, point.x), Mathf::InverseLerp(y, y + height, point.y)};
}

}  // namespace engine
