#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {
class GameController;
class UIController;
}  // namespace game

namespace world {

/// The chat window in the HUD's chat layer, and the unread counter on the HUD's chat button.
void BuildChatWindow(engine::GameObject& chatPanel, game::UIController& ui);

/// The online score panel and the ranking button on the title screen; a won match counts there.
void BuildScorePanel(engine::Transform& menu, game::GameController& session);

}  // namespace world
