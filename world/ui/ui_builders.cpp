/*
 * Assembles the basic widgets of the screens from UI objects and components. Panel creates a sized
 * object and pins it through Place, and every builder here that makes a widget starts from it,
 * except Layer, which stretches over its parent instead. The interactive widgets and Bar then get
 * their picture from Backdrop, which picks the sprite by the object's name, so the name given to a
 * builder also decides how the widget looks.
 */
#include "world/ui/ui_builders.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"

namespace world {

engine::RectTransform& Place(engine::GameObject& object, engine::Vector2 anchor,
                             engine::Vector2 position) {
  // Dereferenced unchecked, so the object must already have a RectTransform.
  engine::RectTransform& rect = *engine::RectTransform::Of(object);
  // Equal minimum and maximum anchors keep the object's size independent of its parent's. With
  // anchor (1, 1), position (-150, -90) is 150 left of and 90 below the parent's top right corner.
  rect.SetAnchors(anchor, anchor);
  rect.SetAnchoredPosition(position);
  return rect;
}

engine::GameObject& Panel(std::string name, engine::Transform& parent, engine::Vector2 size,
                          engine::Vector2 position, engine::Vector2 anchor) {
  engine::GameObject& object = engine::CreateUiObject(std::move(name), parent, size);
  Place(object, anchor, position);
  return object;
}

engine::GameObject& Layer(std::string name, engine::Transform& parent) {
  engine::GameObject& layer = engine::CreateUiObject(std::move(name), parent);
  engine::RectTransform::Of(layer)->StretchToParent();
  return layer;
}

engine::Image& Backdrop(engine::GameObject& object, engine::Color color) {
  auto& image = object.AddComponent<engine::Image>();
  // Reads the name at this moment, so the object must be named before this call.
  image.sprite = object.name;
  image.color = color;
  return image;
}

engine::Text& Label(std::string name, engine::Transform& parent, engine::Vector2 position,
                    engine::Vector2 size, int fontSize, std::string text, engine::Vector2 anchor) {
  auto& label = Panel(std::move(name), parent, size, position, anchor).AddComponent<engine::Text>();
  label.fontSize = fontSize;
  label.alignment = engine::TextAnchor::kMiddleCenter;
  // Lets a click on a button's caption reach the button beneath it.
  label.raycastTarget = false;
  label.text = std::move(text);
  return label;
}

engine::Button& MakeButton(std::string name, engine::Transform& parent, engine::Vector2 position,
                           engine::Vector2 size, engine::Vector2 anchor) {
  engine::GameObject& object = Panel(std::move(name), parent, size, position, anchor);
  // Adds the Image first; callers such as the app button template fetch it from the finished
  // button to tint it.
  Backdrop(object);
  return object.AddComponent<engine::Button>();
}

engine::Toggle& MakeToggle(std::string name, engine::Transform& parent, engine::Vector2 position,
                           engine::Vector2 size, engine::Vector2 anchor) {
  engine::GameObject& object = Panel(std::move(name), parent, size, position, anchor);
  Backdrop(object);
  return object.AddComponent<engine::Toggle>();
}

engine::Slider& MakeSlider(std::string name, engine::Transform& parent, engine::Vector2 position,
                           engine::Vector2 size, engine::Color track) {
  // Takes no anchor, so a slider is always pinned to its parent's centre by Panel's default.
  engine::GameObject& object = Panel(std::move(name), parent, size, position);
  Backdrop(object, track);
  return object.AddComponent<engine::Slider>();
}

engine::Image& Bar(std::string name, engine::Transform& parent, engine::Vector2 position,
                   engine::Vector2 size, engine::Color color, engine::Vector2 anchor) {
  // The name is moved into the object, and Backdrop reads it back from there rather than from the
  // emptied parameter.
  engine::Image& bar = Backdrop(Panel(std::move(name), parent, size, position, anchor), color);
  bar.type = engine::Image::Type::kFilled;
  bar.raycastTarget = false;
  return bar;
}

}  // namespace world
