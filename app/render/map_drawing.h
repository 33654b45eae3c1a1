#pragma once

// The maps' markers: the icon of each marker kind, and where the corner map puts a marker. The
// full-screen map's icons are widgets placed by the game; the corner map is drawn here from the
// markers' own data each frame.

#include <imgui/imgui.h>

#include <optional>
#include <string_view>

namespace engine {
class MiniMap;
}  // namespace engine

namespace app {

/// Whether `sprite` names a marker kind drawn here.
bool IsMapIcon(std::string_view sprite);

/// Draws the marker icon `sprite` centred at `centre`, `size` pixels across, turned
/// `rotationDegrees` anticlockwise (the arrow's point is up at 0). False, drawing nothing, for a
/// name that is no marker kind.
bool DrawMapIcon(ImDrawList& list, std::string_view sprite, ImVec2 centre, float size,
                 float rotationDegrees, ImVec4 tint);

/// A marker as the corner map shows it: its centre and edge in pixels (top-left origin).
struct CornerMark {
  ImVec2 centre;
  float size = 0.f;
  bool atBorder = false;  // held at the map's edge, its target being off the map
};

/// The corner map's view: its box on the screen, the world point at its centre, the world units
/// across it and the pixels per minimap unit (the canvas scale).
struct CornerView {
  ImVec2 min;
  ImVec2 max;
  float centreX = 0.f;
  float centreZ = 0.f;
  float worldSpan = 1.f;
  float pixelsPerUnit = 1.f;
};

/// Where the corner map shows a marker at world (x, z) with edge `size` (minimap units): north up,
/// east right. A marker off the map is held at its border (`border` units in from the edge, at
/// `offScreenSize`) when `showOffScreen`, and not shown otherwise.
std::optional<CornerMark> PlaceOnCornerMap(const CornerView& view, float x, float z, float size,
                                           bool showOffScreen, float border, float offScreenSize);

/// Draws the markers of `map` and the arrow of its target into the map's box.
void DrawCornerMap(ImDrawList& list, const engine::MiniMap& map, ImVec2 min, ImVec2 max,
                   float pixelsPerUnit);

}  // namespace app
