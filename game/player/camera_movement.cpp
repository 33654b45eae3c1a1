/*
 * Introduces the character with a circling camera, then lets the player orbit it by dragging. Init
 * hangs an invisible anchor on the target at the rest place and starts the camera on the opposite
 * side; a routine circles it round, and RotationComplete hands over to the drag. From then on the
 * camera is no longer the target's child: FixedUpdate moves the anchor by drag or glide, and the
 * camera chases the anchor. Update only collects pointer presses and releases for the physics
 * steps.
 */
#include "game/player/camera_movement.h"

#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_system.h"
#include "game/player/camera_shake.h"

namespace game {
namespace {

// How near the rest place the introduction must bring the camera before the circling ends; the
// larger online value ends it sooner.
constexpr float kOnlineRotationDistance = 2.f;    // world units
constexpr float kOfflineRotationDistance = 0.5f;  // world units
constexpr float kGlideFactor = 0.175f;
constexpr float kGlideSnapDistance = 0.05f;  // world units
constexpr float kUpTiltRecovery = 5.f;       // per second
constexpr float kDownTiltDamping = 2.5f;     // per degree and second
// Keeps a downward drag at no less than a fifth of its strength, so it slows but never stalls.
constexpr float kMinVerticalRotationVal = 0.2f;

/// The first touch, or the mouse when no finger is down.
const engine::Touch* PrimaryPointer(const engine::Input& input) {
  for (const engine::Touch& t : input.pointers()) {
    if (t.fingerId != engine::Input::kMousePointerId) return &t;
  }
  return input.FindPointer(engine::Input::kMousePointerId);
}

}  // namespace

// The rest place and angles are read here, so they must be set before the call. `target` becomes
// the parent of both anchor and camera until the introduction is over.
void CameraMovement::Init(engine::Transform& target, bool isOnline,
                          std::function<void()> completionCallback) {
  engine::Transform& self = transform();
  myTransform = &self;
  // A second start replaces the first: its introduction and anchor go.
  if (introduction_) StopRoutine(introduction_);
  introduction_ = {};
  if (auto* oldAnchor = myTargetToFollow.Get()) {
    engine::Runtime::Get().scene().Destroy(oldAnchor->gameObject());
  }
  canRotateWithTouch = false;
  isDragging = false;
  isMovingBack = false;

  targetTransform = &target;
  engine::GameObject& anchor = engine::GameObject::Create("CameraTarget", &target);
  anchor.transform().SetLocalPosition(targetLocalPosition);
  anchor.transform().SetLocalEulerAngles(targetLocalAngles);
  myTargetToFollow = &anchor.transform();

  CompletionCallback = std::move(completionCallback);
  targetRotationDistance = isOnline ? kOnlineRotationDistance : kOfflineRotationDistance;

  // The mirror place in front of the animal, looking at its face.
  self.SetParent(&target, false);
  // Only z is mirrored: a rest place of (0, 1, -3) starts the camera at (0, 1, 3), and the extra
  // 180 degrees of yaw turn it back towards the character.
  self.SetLocalPosition({targetLocalPosition.x, targetLocalPosition.y, -targetLocalPosition.z});
  self.SetLocalEulerAngles({targetLocalAngles.x, targetLocalAngles.y + 180.f, targetLocalAngles.z});

  targetBaseZPos = anchor.transform().localPosition().z;
  introduction_ = StartRoutine("Introduction", Introduction(initialPause));
}

engine::Routine CameraMovement::Introduction(float pause) {
  co_await engine::WaitSeconds(pause);
  // Distances are measured in the character's frame while the circle is about the world's
  // vertical, so a tilted character or a long frame can carry the camera past the rest place
  // without ever coming within the tolerance. Passing the closest approach, or a full turn,
  // ends the circling too, and the camera then takes its rest place exactly.
  float circled = 0.f;
  // Infinity means nothing has been measured yet. With a tolerance of 0.5, distances of 5, 4, 3
  // and 3.5 go like this: 5 is only stored, 4 sets `approaching`, and 3.5 being more than 3 ends
  // the circle.
  float previousDistance = engine::Mathf::Infinity;
  bool approaching = false;
  while (true) {
    engine::Transform* target = targetTransform.Get();
    // If the target is gone, the routine ends without RotationComplete, so the callback is not
    // run.
    if (!target) co_return;
    engine::Transform& self = transform();
    const float step = engine::Time::deltaTime() * kIntroductionTurnSpeed;
    self.RotateAround(target->position(), engine::Vector3::down, step);
    circled += step;
    const float distance = engine::Vector3::Distance(target->InverseTransformPoint(self.position()),
                                                     targetLocalPosition);
    if (distance <= targetRotationDistance) break;
    const bool passedClosest = approaching && distance > previousDistance;
    if (passedClosest || circled >= 360.f) {
      // Sets a local pose, so it has to come before RotationComplete takes the camera off the
      // target.
      Reset();
      break;
    }
    if (distance < previousDistance && previousDistance != engine::Mathf::Infinity) {
      approaching = true;
    }
    if (distance != previousDistance) previousDistance = distance;
    co_await engine::NextFrame();
  }
  // Cleared before the callback runs: if that calls Init again, Init must not stop the routine it
  // is being called from, and the handle it stores must not be wiped afterwards.
  introduction_ = {};
  RotationComplete();
}

void CameraMovement::RotationComplete() {
  // Dropped before the call so that the callback runs once even if it re-enters.
  std::function<void()> callback = std::exchange(CompletionCallback, nullptr);
  if (callback) callback();
  StartRoutine(EnableRotationAtEndOfFrame());
  engine::Transform& self = transform();
  // Keeps the world pose, so nothing jumps. As a sibling of the target the camera no longer moves
  // rigidly with it and can lag behind the anchor.
  if (auto* target = targetTransform.Get()) self.SetParent(target->parent(), true);
}

engine::Routine CameraMovement::EnableRotationAtEndOfFrame() {
  co_await engine::WaitEndOfFrame();
  canRotateWithTouch = true;
}

// Switching off in mid-drag acts like letting go: the anchor glides back and the camera goes on
// following.
void CameraMovement::SetInteraction(bool interact) {
  canInteract = interact;
  if (!interact && isDragging) {
    isDragging = false;
    isMovingBack = true;
  }
}

// Goes further than SetInteraction(false): with `canRotateWithTouch` off, FixedUpdate returns
// early, so the glide and the chase stop as well.
void CameraMovement::StopInteraction() {
  canRotateWithTouch = false;
  canInteract = false;
}

void CameraMovement::Reset() {
  engine::Transform& self = transform();
  self.SetLocalPosition(targetLocalPosition);
  self.SetLocalEulerAngles(targetLocalAngles);
}

// Once Init has run, the anchor does not move at once; the new height reaches it through the next
// glide back.
void CameraMovement::UpdatedYPos(float yPos) { targetLocalPosition.y = yPos; }

void CameraMovement::SetCameraTargetOffset(float playerForwardNormalizedVal) {
  engine::Transform* anchor = myTargetToFollow.Get();
  if (!anchor) return;
  // The value both picks the goal and sets the pace: at 1 and a 0.02 s frame, the anchor covers 2%
  // of what is left to the far place.
  const float wanted =
      playerForwardNormalizedVal > 0.f ? targetBaseZPos - farDistance : targetBaseZPos;
  engine::Vector3 local = anchor->localPosition();
  local.z =
      engine::Mathf::Lerp(local.z, wanted, engine::Time::deltaTime() * playerForwardNormalizedVal);
  anchor->SetLocalPosition(local);
}

// True only for buttons; other interface elements do not count. A negative id asks about the first
// touch, or the mouse if there is none.
bool CameraMovement::IsOverUI(int pointerId) const {
  if (!engine::Runtime::Exists()) return false;
  engine::UiSystem* ui = engine::UiSystem::Find();
  if (!ui) return false;
  const engine::Input& input = engine::Runtime::Get().input();
  engine::Vector2 position = input.mousePosition();
  int id = engine::Input::kMousePointerId;
  const engine::Touch* pointer =
      pointerId < 0 ? PrimaryPointer(input) : input.FindPointer(pointerId);
  if (pointer) {
    position = pointer->position;
    id = pointer->fingerId;
  } else if (pointerId > engine::Input::kMousePointerId) {
    return false;  // that finger is not on the screen
  }
  if (!ui->RaycastAt(position)) return false;
  // The element a pointer pressed wins over the one now beneath it, so a finger that slid off a
  // button still belongs to that button.
  engine::PointerHandler* selected = ui->PressedBy(id);
  if (!selected) selected = ui->HandlerAt(position);
  return selected && selected->gameObject().GetComponent<engine::Button>() != nullptr;
}

// If a physics step has already read this frame's edges, collecting them again would report one
// press twice.
void CameraMovement::Update() {
  // A frame without a physics step keeps its pointer edges for the next step.
  if (lastEdgeFrame_ == engine::Time::frameCount()) return;
  const engine::Input& input = engine::Runtime::Get().input();
  if (const engine::Touch* pointer = PrimaryPointer(input)) {
    pendingDown_ = pendingDown_ || pointer->downThisFrame;
    pendingUp_ = pendingUp_ || pointer->upThisFrame;
  }
}

// Each edge is handed out once. When several physics steps fall in one frame, the first gets the
// edges and the others get false.
void CameraMovement::ReadPointerEdges(bool& down, bool& up) {
  down = std::exchange(pendingDown_, false);
  up = std::exchange(pendingUp_, false);
  const int64_t frame = engine::Time::frameCount();
  if (lastEdgeFrame_ == frame) return;
  lastEdgeFrame_ = frame;
  if (const engine::Touch* pointer = PrimaryPointer(engine::Runtime::Get().input())) {
    down = down || pointer->downThisFrame;
    up = up || pointer->upThisFrame;
  }
}

// Makes the first ReadDrag of a new drag measure from the present position, not from where the
// last drag ended.
void CameraMovement::ResetDragSource() {
  const engine::Input& input = engine::Runtime::Get().input();
  const std::vector<engine::Touch> touches = input.GetTouches();
  if (!touches.empty()) {
    dragSourceId_ = touches.front().fingerId;
    dragSourcePosition_ = touches.front().position;
  } else {
    dragSourceId_ = engine::Input::kMousePointerId;
    dragSourcePosition_ = input.mousePosition();
  }
}

// Returns the movement since the previous call, so it must run just once per step: a finger going
// from x 100 to 112 gives 12. `factor` is the scale that suits the source, mouse or touch.
engine::Vector2 CameraMovement::ReadDrag(float& factor) {
  const engine::Input& input = engine::Runtime::Get().input();
  const std::vector<engine::Touch> touches = input.GetTouches();
  const int sourceId = touches.empty() ? engine::Input::kMousePointerId : touches.front().fingerId;
  const engine::Vector2 position =
      touches.empty() ? input.mousePosition() : touches.front().position;
  // A different finger (or the mouse taking over) starts from where it is.
  const engine::Vector2 moved =
      sourceId == dragSourceId_ ? position - dragSourcePosition_ : engine::Vector2{};
  dragSourceId_ = sourceId;
  dragSourcePosition_ = position;
  if (touches.empty()) {
    factor = kMouseDragFactor;
    return moved * kMouseAxisPerPixel;
  }
  factor = kTouchDragFactor;
  return moved;
}

void CameraMovement::RotateAnchorVertically(engine::Transform& anchor,
                                            const engine::Transform& target, float degrees) {
  // Circles the anchor about the target's side axis, changing its height and its tilt together.
  anchor.RotateAround(target.position(), target.right(), degrees);
}

void CameraMovement::FixedUpdate() {
  bool pointerDown = false;
  bool pointerUp = false;
  // Read before the early returns, so a press made during the introduction is used up and does not
  // start a drag later.
  ReadPointerEdges(pointerDown, pointerUp);
  if (!canRotateWithTouch) return;
  engine::Transform* target = targetTransform.Get();
  engine::Transform* anchor = myTargetToFollow.Get();
  if (!target || !anchor) return;
  engine::Transform& self = transform();
  const float dt = engine::Time::deltaTime();

  if (canInteract) {
    if (pointerDown && !isDragging) {
      isDragging = true;
      // Limits are measured from the resting tilt. A press during a glide back keeps the earlier
      // ones, since the present tilt is still off and would shift the range.
      if (!isMovingBack) {
        const float tilt = self.localEulerAngles().x;
        rotationMaxAngle = UpdateAnglePositiveNegative(tilt + verticalMaxAngle);
        rotationMinAngle = UpdateAnglePositiveNegative(tilt + verticalMinAngle);
      }
      verticalRotationVal = 1.f;
      prevXAngle = UpdateAnglePositiveNegative(anchor->localEulerAngles().x);
      ResetDragSource();
    }
    // A press and release within one step starts and ends the drag here, leaving only the glide.
    if (pointerUp || !isDragging) {
      if (isDragging) {
        isDragging = false;
        isMovingBack = true;
      }
    } else {
      float factor = 0.f;
      const engine::Vector2 drag = ReadDrag(factor);
      anchor->RotateAround(target->position(), target->up(), factor * drag.x * cameraRotateSpeed);
      const float tilt = UpdateAnglePositiveNegative(self.localEulerAngles().x);
      if (drag.y > 0.f && tilt < rotationMaxAngle) {
        // Upward drags use their full strength; this only restores the strength of later downward
        // ones. At 0.02 s a step adds 0.1, so going from 0.2 to 1 takes 8 steps.
        verticalRotationVal = engine::Mathf::Clamp(verticalRotationVal + dt * kUpTiltRecovery,
                                                   kMinVerticalRotationVal, 1.f);
        RotateAnchorVertically(*anchor, *target, factor * drag.y * cameraRotateSpeed);
      }
      if (drag.y < 0.f && tilt > rotationMinAngle) {
        const float tilted = engine::Mathf::Abs(
            UpdateAnglePositiveNegative(anchor->localEulerAngles().x) - prevXAngle);
        // The further the anchor has tilted since the press, the faster the strength fades: 10
        // degrees at 0.02 s take off 10 * 0.02 * 2.5 = 0.5, so 1 becomes 0.5 and the next such
        // step stops at 0.2.
        verticalRotationVal = engine::Mathf::Clamp(
            verticalRotationVal - tilted * dt * kDownTiltDamping, kMinVerticalRotationVal, 1.f);
        RotateAnchorVertically(*anchor, *target,
                               verticalRotationVal * factor * drag.y * cameraRotateSpeed);
      }
    }
  }

  if (!isDragging && isMovingBack) {
    const float t = dt * cameraRotateSpeed * kGlideFactor;
    anchor->SetLocalPosition(
        engine::Vector3::Lerp(anchor->localPosition(), targetLocalPosition, t));
    anchor->SetLocalRotation(engine::Quaternion::Lerp(
        anchor->localRotation(), engine::Quaternion::Euler(targetLocalAngles), t));
    // Each step covers only a share of the remaining way, which by itself would never quite
    // arrive; the snap ends the glide exactly at rest.
    if (engine::Vector3::Distance(anchor->localPosition(), targetLocalPosition) <
        kGlideSnapDistance) {
      anchor->SetLocalPosition(targetLocalPosition);
      anchor->SetLocalEulerAngles(targetLocalAngles);
      isMovingBack = false;
    }
  }

  // The view keeps level when the animal rolls on a slope.
  const engine::Vector3 angles = anchor->localEulerAngles();
  // Comes after the drag and the glide because both can change the anchor's roll; a target rolled
  // by 15 degrees gives the anchor -15.
  anchor->SetLocalEulerAngles({angles.x, angles.y, -target->localEulerAngles().z});

  // The chase runs from where the camera rests, without the last step's shake.
  const float follow = dt * followSpeed;
  // Left in, the old shake would be taken for real camera movement and carried into the chase.
  const engine::Vector3 rest = self.position() - shake_;
  // Zeroed first, so without a CameraShake component no offset remains.
  shake_ = engine::Vector3::zero;
  if (auto* shake = GetComponent<CameraShake>()) shake_ = shake->Step(dt);
  self.SetPosition(engine::Vector3::Lerp(rest, anchor->position(), follow) + shake_);
  self.SetRotation(engine::Quaternion::Lerp(self.rotation(), anchor->rotation(), follow));
}

// Releases whatever the callback captured if the camera goes before the introduction ends.
void CameraMovement::OnDestroy() { CompletionCallback = nullptr; }

}  // namespace game
