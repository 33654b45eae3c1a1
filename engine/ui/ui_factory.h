#pragma once

#include <string>

#include "engine/math/vector2.h"

namespace engine {

class GameObject;
class Transform;

/// A root canvas object (Canvas and RectTransform) in the running scene.
GameObject& CreateCanvas(std::string name, Vector2 referenceResolution = {1920.f, 1080.f});
/// A UI object with a RectTransform under `parent`, `size` canvas units, centred on its anchors.
GameObject& CreateUiObject(std::string name, Transform& parent, Vector2 size = {100.f, 100.f});

}  // namespace engine
