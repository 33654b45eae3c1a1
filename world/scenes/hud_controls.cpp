#include "world/scenes/hud_controls.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/kits/joystick.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "game/core/game_controller.h"
#include "game/player/vel_player.h"

namespace world {
namespace {

constexpr engine::Vector2 kBottomRight{1.f, 0.f};

engine::Button& ActionButton(std::string name, engine::Transform& parent, engine::Vector2 position,
                             float size) {
  engine::GameObject& object = engine::CreateUiObject(name, parent, {size, size});
  engine::RectTransform& rect = *engine::RectTransform::Of(object);
  rect.SetAnchors(kBottomRight, kBottomRight);
  rect.SetAnchoredPosition(position);
  object.AddComponent<engine::Image>().sprite = std::move(name);
  return object.AddComponent<engine::Button>();
}

using PlayerOp = void (game::VelPlayer::*)();
using SessionOp = void (game::GameController::*)();

/// Calls `op` on the session's current player; `whileRunning` limits it to a running session.
auto OnPlayer(engine::Ref<game::GameController> session, PlayerOp op, bool whileRunning) {
  return [session, op, whileRunning] {
    game::GameController* s = session.Get();
    if (!s || (whileRunning && !s->CanInteract())) return;
    if (game::VelPlayer* p = s->player.Get()) (p->*op)();
  };
}

auto OnSession(engine::Ref<game::GameController> session, SessionOp op, bool whileRunning) {
  return [session, op, whileRunning] {
    game::GameController* s = session.Get();
    if (!s || (whileRunning && !s->CanInteract())) return;
    (s->*op)();
  };
}

}  // namespace

void AddHudControls(engine::GameObject& gameUI, game::GameController& session) {
  engine::Transform& parent = gameUI.transform();
  const engine::Ref<game::GameController> ref = &session;

  engine::Button& attack = ActionButton("attackButton", parent, {-120.f, 160.f}, 180.f);
  attack.onClick.Add(OnPlayer(ref, &game::VelPlayer::Attack, true));

  engine::Button& jump = ActionButton("jumpButton", parent, {-320.f, 160.f}, 160.f);
  jump.onPress.Add(OnPlayer(ref, &game::VelPlayer::Jump, true));

  engine::Button& sprint = ActionButton("sprintButton", parent, {-100.f, 440.f}, 140.f);
  sprint.onPress.Add(OnPlayer(ref, &game::VelPlayer::StartDoubleRun, true));
  sprint.onRelease.Add(OnPlayer(ref, &game::VelPlayer::EndDoubleRun, false));

  engine::Button& fly = ActionButton("flyButton", parent, {-580.f, 160.f}, 140.f);
  fly.onPress.Add(OnSession(ref, &game::GameController::StartFly, true));
  fly.onRelease.Add(OnSession(ref, &game::GameController::EndFly, false));

  engine::Button& groupAttack = ActionButton("groupAttackButton", parent, {-740.f, 320.f}, 140.f);
  groupAttack.onClick.Add(OnSession(ref, &game::GameController::AskForHelp, true));

  if (engine::Joystick* stick = session.joystick.Get()) {
    stick->deadZone = kJoystickDeadZone;
    stick->spring = kJoystickSpring;
    stick->dragEveryFrame = true;  // a held stick keeps the cat moving without a moving thumb
  }
}

}  // namespace world
