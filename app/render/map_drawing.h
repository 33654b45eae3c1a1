#pragma once

// The maps' markers: the icon of each marker kind, and where the corner map puts a marker. The
// full-screen map's icons are widgets placed by the game; the corner map is drawn here from the
// markers' own data each frame.

#include <imgui/imgui.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {
class Image;
class MiniMap;
}  // namespace engine

namespace world {
class Landscape;
}  // namespace world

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

/// The map picture: the landscape seen from straight above, north up, `size` x `size` RGBA
/// pixels (row 0 the north edge, column 0 the west edge): water blue, the ground by its height,
/// hills shaded from the north-west.
std::vector<uint8_t> MapPicturePixels(const world::Landscape& landscape, int size);

/// The map picture of the active world as a GL texture, made on first use (a GL context must be
/// current then and when this is destroyed).
class MapPicture {
 public:
  static constexpr int kSize = 256;
  MapPicture() = default;
  ~MapPicture();
  MapPicture(const MapPicture&) = delete;
  MapPicture& operator=(const MapPicture&) = delete;

  /// 0 when there is no world to picture.
  ImTextureID Texture();
  /// World units from the picture's centre to its edges.
  float halfSize() const { return halfSize_; }

 private:
  unsigned texture_ = 0;
  bool tried_ = false;
  float halfSize_ = 0.f;
};

/// Draws the markers of `map` and the arrow of its target into the map's box, over the part of
/// `picture` (when given) the map shows.
void DrawCornerMap(ImDrawList& list, const engine::MiniMap& map, ImVec2 min, ImVec2 max,
                   float pixelsPerUnit, MapPicture* picture = nullptr);

/// After `image` is drawn in `min`..`max`: the corner map's markers when it is the corner map,
/// the world's picture under the icons when it is the full-screen map.
void DrawMapLayers(ImDrawList& list, const engine::Image& image, ImVec2 min, ImVec2 max,
                   float pixelsPerUnit, MapPicture* picture);

}  // namespace app
