#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/ui/button.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
class Toggle;
class Transform;
}  // namespace engine

namespace world {

// The widgets every screen of the game is built from. Sizes and positions are canvas units (a
// 1920 x 1080 reference screen); an anchor is a point of the parent, 0..1 from its bottom left.

inline constexpr engine::Vector2 kAnchorCentre{0.5f, 0.5f};
inline constexpr engine::Vector2 kAnchorTop{0.5f, 1.f};
inline constexpr engine::Vector2 kAnchorTopLeft{0.f, 1.f};
inline constexpr engine::Vector2 kAnchorTopRight{1.f, 1.f};
inline constexpr engine::Vector2 kAnchorBottomLeft{0.f, 0.f};
inline constexpr engine::Vector2 kAnchorBottomRight{1.f, 0.f};

/// Pins `object` to one point of its parent: both anchors at `anchor`, its centre `position`
/// from there.
engine::RectTransform& Place(engine::GameObject& object, engine::Vector2 anchor,
                             engine::Vector2 position);

/// An empty UI object of `size` under `parent`, pinned as Place() does.
engine::GameObject& Panel(std::string name, engine::Transform& parent, engine::Vector2 size,
                          engine::Vector2 position = {}, engine::Vector2 anchor = kAnchorCentre);

/// An empty UI object that covers its parent whatever the parent's size.
engine::GameObject& Layer(std::string name, engine::Transform& parent);

/// Draws `object` with the sprite of its own name, tinted `color`.
engine::Image& Backdrop(engine::GameObject& object, engine::Color color = engine::Color::white);

/// A line of text centred in its box; pointers pass through it.
engine::Text& Label(std::string name, engine::Transform& parent, engine::Vector2 position,
                    engine::Vector2 size = {300.f, 60.f}, int fontSize = 30,
                    std::string text = std::string(), engine::Vector2 anchor = kAnchorCentre);

/// A button drawn with the sprite of its name.
engine::Button& MakeButton(std::string name, engine::Transform& parent, engine::Vector2 position,
                           engine::Vector2 size, engine::Vector2 anchor = kAnchorCentre);

/// A toggle drawn with the sprite of its name.
engine::Toggle& MakeToggle(std::string name, engine::Transform& parent, engine::Vector2 position,
                           engine::Vector2 size, engine::Vector2 anchor = kAnchorCentre);

/// A slider on a track of `track`'s colour, drawn with the sprite of its name.
engine::Slider& MakeSlider(std::string name, engine::Transform& parent, engine::Vector2 position,
                           engine::Vector2 size, engine::Color track = {0.3f, 0.3f, 0.3f, 1.f});

/// A bar that fills from the left in `color`, drawn as a meter: the sprite of its name gives it
/// a track that always shows and its icon. Pointers pass through it.
engine::Image& Bar(std::string name, engine::Transform& parent, engine::Vector2 position,
                   engine::Vector2 size, engine::Color color,
                   engine::Vector2 anchor = kAnchorCentre);

/// Clicks on `button` call `op` on `target` for as long as the target lives.
template <class T>
void OnClickCall(engine::Button& button, T& target, void (T::*op)()) {
  engine::Ref<T> ref = &target;
  button.onClick.Add(
      [ref, op] {
        if (T* t = ref.Get()) (t->*op)();
      },
      &button);
}

}  // namespace world
