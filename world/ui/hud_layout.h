#pragma once

#include <span>
#include <string_view>

#include "engine/math/vector2.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {
class UIController;
}

namespace world {

/// Where one HUD widget goes on a wide screen (landscape, at least kHudWideAspect wide) and on a
/// narrow one (portrait and squarish), pinned to one anchor point of the screen. Canvas units.
struct HudSlot {
  std::string_view name;  // the widget's object name
  engine::Vector2 anchor;
  engine::Vector2 wide;
  engine::Vector2 narrow;
  engine::Vector2 size;
};

/// Screens at least this wide (width / height) take the wide slots.
inline constexpr float kHudWideAspect = 1.5f;

/// Every HUD widget the layout places, in no particular order.
std::span<const HudSlot> HudSlots();

/// Places the HUD's widgets under `hudRoot` (found by name) by their slots, and keeps them there
/// as the window changes shape. A slot whose widget is missing is skipped.
void ArrangeHud(engine::GameObject& hudRoot);

/// The level read-out at the top right of `gameUI`, each number with its words: "Level 3" and
/// "2500/3000 AP" over the bar of the level's progress (the bar itself is the caller's). Sets the
/// HUD controller's level and currency labels.
void AddLevelReadout(engine::Transform& gameUI, game::UIController& ui);

/// The red flash at the screen's edges and the health bar's pulse when the cat is hurt, under
/// the rest of `hudRoot` so the controls stay sharp over it.
void AddHurtFeedback(engine::GameObject& hudRoot, game::UIController& ui);

/// The numbers that float up where a bite lands, under every other widget of the HUD.
void AddDamageNumbers(engine::GameObject& hudRoot);

}  // namespace world
