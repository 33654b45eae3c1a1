#pragma once

#include <functional>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

/// The hint panel: a text, a button, and what the button does before the panel goes.
class TutorialView : public engine::Behaviour {
 public:
  /// Canvas units kept free between the panel and its parent's edges.
  static constexpr float kInset = 5.f;
  static constexpr float kLocalDepth = -326.f;

  engine::Ref<engine::Text> tutorialText;
  engine::Ref<engine::Text> buttonText;
  engine::Ref<engine::Button> button;
  /// Runs when the button is pressed, before the panel is destroyed.
  std::function<void()> onButtonAction;

  /// Fills the texts, wires the button and lays the panel over its parent, on top of its
  /// siblings.
  void Init(std::string_view tutorialMessage, std::string_view btnMessage);
  /// What the button does: the action, then the panel goes (at the end of the frame).
  void Close();

 private:
  bool closing_ = false;
};

}  // namespace game
