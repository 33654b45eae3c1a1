/*
 * Puts an AmbushController into the scene, gives it the path of each ambush template and points
 * the session at it. The templates are registered first, so that the paths it holds lead to
 * something.
 */
#include "world/templates/ambush_templates.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/core/game_controller.h"
#include "game/creatures/ambush_controller.h"
#include "world/templates/creature_templates.h"

namespace world {

void BuildAmbushes(engine::Scene& scene, game::GameController& session) {
  RegisterCreatureTemplates();
  engine::GameObject& object = scene.CreateObject("AmbushController");
  auto& ambushes = object.AddComponent<game::AmbushController>();
  for (const std::string& path : AmbushTemplatePaths()) {
    ambushes.ambushEnemyTemplates.push_back(engine::Template{path});
  }
  session.amubshController = &ambushes;
}

}  // namespace world
