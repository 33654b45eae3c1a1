/*
 * Registers, under the placeholder's name, a callback that gives a scene one object whose single
 * added component is the runtime probe.
 */
#include "world/scenes/placeholder_scene.h"

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "world/scenes/runtime_probe.h"

namespace world {

void RegisterPlaceholderScene(engine::SceneManager& scenes) {
  scenes.Register(kPlaceholderScene, [](engine::Scene& scene) {
    engine::GameObject& probe = scene.CreateObject("RuntimeProbe");
    probe.AddComponent<RuntimeProbe>();
  });
}

}  // namespace world
