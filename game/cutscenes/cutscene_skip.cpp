/*
 * Polls the input on each update and asks the manager to skip whatever plays.
 */
#include "game/cutscenes/cutscene_skip.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "game/cutscenes/cutscene_manager.h"

namespace game {

void CutsceneSkip::Update() {
  CutsceneManager* manager = cutsceneManager.Get();
  if (!manager) return;
  const engine::Input& input = engine::Runtime::Get().input();
  const auto& pointers = input.pointers();
  // Only the beginning of a touch counts, so a held finger asks once; several touches beginning
  // together still make one call.
  const bool tapped = std::any_of(pointers.begin(), pointers.end(), [](const engine::Touch& t) {
    return t.phase == engine::TouchPhase::kBegan;
  });
  if (tapped || engine::Input::KeyDown(engine::KeyCode::kEscape)) manager->SkipAny();
}

}  // namespace game
