#pragma once

namespace engine {
class GameObject;
}

namespace game {
class GameController;
class UIController;
}  // namespace game

namespace world {

/// Fills the game scene's menu layer: the start panel (single-player play), the page tabs and
/// their pages (player, upgrades, magic, get points, settings, map), the resume button, and the
/// popups over the whole canvas. Makes the scene's GameplayClickHandler and routes every menu
/// control through it. Objects are named after the UIController fields that hold them
/// ("strengthUpgradeText", "musicSlider", "popup"...); buttons after what they do
/// ("offlineGameButton", "strengthUpgradeButton", "resumeButton"...).
void BuildMenuLayer(engine::GameObject& menuUI, game::UIController& ui,
                    game::GameController& session);

}  // namespace world
