#pragma once

#include "engine/math/vector3.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace game {

/// The session's cut-scene camera, or null when the session has none.
engine::Camera* CutSceneCamera();

/// Nearest a collection shot's camera comes to the item, world units.
inline constexpr float kShotDistance = 6.f;

/// Borrows the session's cut-scene camera for a collection shot: switches it on and puts it at
/// the item's local point `forward + offset` (forward being the item's world forward), pushed
/// out along that line to kShotDistance when nearer, looking at the item. False, and nothing
/// changes, when the session has no such camera.
bool BeginCollectionShot(const engine::Transform& item, engine::Vector3 offset);

/// Switches the cut-scene camera off again; nothing without one.
void EndCollectionShot();

}  // namespace game
