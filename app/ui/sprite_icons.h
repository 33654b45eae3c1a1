#pragma once

// Vector drawings standing in for the UI's sprites, picked by sprite name (sprite_catalog.h).
// Private to app/ui (takes Dear ImGui's draw list).

#include <imgui/imgui.h>

#include <string_view>

namespace app {

/// What the widget around a sprite tells its drawing.
struct SpriteState {
  bool labelled = false;  // a child label is drawn over it: glyphs make room
  bool on = false;        // a toggle that is on
};

/// Draws the sprite named `sprite` filling `min`..`max` (pixels, top-left origin) in `tint`.
/// A name without a drawing is a plain rounded box in the tint (logged once), so a new sprite is
/// never invisible and never mistaken for another.
void DrawSprite(ImDrawList& list, std::string_view sprite, ImVec2 min, ImVec2 max, ImVec4 tint,
                SpriteState state = {});

/// A horizontal meter: its track, `fill` (0..1) of it in the tint from the left (or the right
/// with `fromRight`), and the meter's icon at its left end.
void DrawMeter(ImDrawList& list, std::string_view sprite, ImVec2 min, ImVec2 max, float fill,
               bool fromRight, ImVec4 tint);

/// The value mark of a slider drawn by its track alone: the part up to `value` (0..1) and a
/// knob.
void DrawSliderValue(ImDrawList& list, ImVec2 min, ImVec2 max, float value, ImVec4 tint);

}  // namespace app
