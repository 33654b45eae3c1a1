#pragma once

#include <string_view>

namespace engine {
class Transform;
}  // namespace engine

namespace game {
class GameController;
class UIController;
}  // namespace game

namespace world {

/// The template path of the hint panel.
inline constexpr std::string_view kTutorialViewTemplate = "UI/TutorialView";

/// Registers the hint panel under kTutorialViewTemplate.
void RegisterTutorialViewTemplate();

/// The game scene's first-time hints: the controller with every hint text, the hint panel
/// template, and the objects that ask for each hint when its situation first comes up (the
/// first steps, a creature close by, a kill to eat, water to drink, a meter running low, the
/// menu, magic and the family). Hints are drawn on `canvas`, over the HUD and the menus.
void BuildTutorial(engine::Transform& canvas, game::GameController& session,
                   game::UIController& ui);

}  // namespace world
