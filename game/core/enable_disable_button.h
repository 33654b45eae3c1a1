#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

/// A button that greys itself out: disabled, every image and the label take `disabledColor`;
/// enabled again, they get back the colours they had at Init.
class EnableDisableButton : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Image>> images;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Button> button;
  engine::Color disabledColor{0.45f, 0.45f, 0.45f, 1.f};
  std::vector<engine::Color> normalColors;
  engine::Color normalTextColor = engine::Color::white;

  void Init();
  void Enable(bool enable);

 private:
  bool initialized_ = false;
};

}  // namespace game
