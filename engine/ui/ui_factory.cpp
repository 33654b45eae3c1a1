/*
 * Sets up the objects that layout in ui_system.cpp walks: a root canvas, and children that each
 * carry a RectTransform, since layout skips a child without one together with everything below it.
 */
#include "engine/ui/ui_factory.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

GameObject& CreateCanvas(std::string name, Vector2 referenceResolution) {
  GameObject& go = GameObject::Create(std::move(name));
  go.AddComponent<RectTransform>();
  go.AddComponent<Canvas>().referenceResolution = referenceResolution;
  return go;
}

GameObject& CreateUiObject(std::string name, Transform& parent, Vector2 size) {
  GameObject& go = GameObject::Create(std::move(name), &parent);
  go.AddComponent<RectTransform>().SetSizeDelta(size);
  return go;
}

}  // namespace engine
