#pragma once

// Vector drawings standing in for the HUD's sprites, picked by sprite name. Private to app/ui
// (takes Dear ImGui's draw list).

#include <imgui/imgui.h>

#include <string_view>

namespace app {

/// Draws the sprite named `sprite` filling `min`..`max` (pixels, top-left origin) in `tint`.
/// Button art gets a round backing and a glyph; map panels a framed grid; unknown names a
/// rounded box, so a new sprite is never invisible.
void DrawSprite(ImDrawList& list, std::string_view sprite, ImVec2 min, ImVec2 max, ImVec4 tint);

}  // namespace app
