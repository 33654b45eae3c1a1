#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/time/routine.h"

namespace game {

/// The main camera's follow camera. `Init` puts it in front of the character, facing it, and
/// circles it round to its rest place behind; from then on it chases a "CameraTarget" anchor
/// under the character, and a drag on the screen swings that anchor round the animal until the
/// pointer lifts, when it glides back to rest. The session controller switches drags off while
/// the joystick is held, while paused and at the end of the game.
class CameraMovement : public engine::Behaviour {
 public:
  /// Rest place and orientation of the camera relative to the character (world units, degrees).
  engine::Vector3 targetLocalPosition{0.f, 3.f, -7.f};
  engine::Vector3 targetLocalAngles{12.f, 0.f, 0.f};
  /// Drag sensitivity and glide-back speed factor.
  float cameraRotateSpeed = 10.f;
  /// Smoothing of the chase, per second.
  float followSpeed = 8.f;
  /// Seconds in front of the animal before the introduction circles.
  float initialPause = 1.f;
  /// World units the anchor moves further back while the character runs forward.
  float farDistance = 2.f;
  /// How far a vertical drag may tilt from the tilt at the start of the drag (degrees).
  float verticalMaxAngle = 25.f;
  float verticalMinAngle = -15.f;
  /// Tilt limits of the current drag, signed degrees.
  float rotationMaxAngle = 0.f;
  float rotationMinAngle = 0.f;

  engine::Ref<engine::Transform> targetTransform;
  engine::Ref<engine::Transform> myTransform;
  engine::Ref<engine::Transform> myTargetToFollow;
  /// Called once when the introduction ends.
  std::function<void()> CompletionCallback;

  /// The camera runs at all (false until its introduction has ended).
  bool canRotateWithTouch = false;
  /// Drags are accepted.
  bool canInteract = false;
  bool isDragging = false;
  /// The view is gliding back to its rest place behind the character.
  bool isMovingBack = false;
  /// The anchor's rest depth (local z, world units).
  float targetBaseZPos = 0.f;
  /// Damping of downward tilting, in [0.2, 1].
  float verticalRotationVal = 1.f;
  /// The anchor's signed tilt at the start of the drag (degrees).
  float prevXAngle = 0.f;
  /// How close the introduction must come to the rest place (world units).
  float targetRotationDistance = 0.5f;

  /// Degrees per second the introduction circles.
  static constexpr float kIntroductionTurnSpeed = 40.f;
  /// Game seconds of circling after which the introduction ends wherever the camera is: one full
  /// turn, by which the closest approach has certainly been passed.
  static constexpr float kMaxIntroductionTime = 360.f / kIntroductionTurnSpeed;
  /// Degrees per touch pixel and per mouse axis unit, before `cameraRotateSpeed`.
  static constexpr float kTouchDragFactor = 0.02f;
  static constexpr float kMouseDragFactor = 0.3f;
  /// Mouse axis units per pixel the mouse moves.
  static constexpr float kMouseAxisPerPixel = 0.1f;

  /// Starts the camera on a character; `completionCallback` runs when the introduction ends.
  void Init(engine::Transform& target, bool isOnline, std::function<void()> completionCallback);
  /// Switching off also ends a drag in progress, which starts the glide back.
  void SetInteraction(bool interact);
  /// Stops the camera entirely.
  void StopInteraction();
  /// Puts the camera at its rest place relative to its parent.
  void Reset();
  void UpdatedYPos(float yPos);
  /// Moves the anchor back by `farDistance` while the character runs forward
  /// (`playerForwardNormalizedVal` > 0), smoothed by that value.
  void SetCameraTargetOffset(float playerForwardNormalizedVal);
  /// Whether the pointer (-1: the primary one) is over the interface, on a button.
  bool IsOverUI(int pointerId = -1) const;
  void RotationComplete();

  /// Angles read back lie in [0, 360); this gives the ones above 180 as negative.
  static float UpdateAnglePositiveNegative(float angle) {
    return angle > 180.f ? angle - 360.f : angle;
  }

  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  engine::Routine Introduction(float pause);
  engine::Routine EnableRotationAtEndOfFrame();
  /// The primary pointer's edges since the last physics step, including frames without one.
  void ReadPointerEdges(bool& down, bool& up);
  /// The drag's movement since the last physics step, and its factor.
  engine::Vector2 ReadDrag(float& factor);
  void ResetDragSource();
  void RotateAnchorVertically(engine::Transform& anchor, const engine::Transform& target,
                              float degrees);

  engine::RoutineHandle introduction_;
  bool pendingDown_ = false;
  bool pendingUp_ = false;
  int64_t lastEdgeFrame_ = -1;  // the frame whose edges a physics step has already taken
  int dragSourceId_ = -1;       // pointer whose movement the drag reads; -1 when none yet
  engine::Vector2 dragSourcePosition_;
  engine::Vector3 shake_;  // the shake added at the last step (world units)
};

}  // namespace game
