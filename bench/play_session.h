#pragma once

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "world/meshes/procedural_meshes.h"
#include "world/scenes/game_play_scene.h"

namespace bench_support {

/// The game scene loaded on a `width` x `height` screen and its session started as Play starts
/// it, with the menu put away, after one frame.
inline game::GameController* StartPlaySession(engine::Runtime& runtime, int width, int height) {
  game::Controller::Init();
  world::ProceduralMeshes::RegisterBounds();
  engine::Screen::SetResolution(width, height);
  engine::Canvas::SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
  world::RegisterGamePlayScene(runtime.scenes());
  runtime.scenes().LoadSceneNow(game::scenes::kGamePlayScene);
  runtime.Frame(1.0 / 60.0);
  game::GameController* session = game::GameController::SharedController();
  session->InitializePlayer();
  session->PauseGame(false);
  if (engine::GameObject* menu = session->menuUI.Get()) menu->SetActive(false);
  return session;
}

}  // namespace bench_support
