/*
 * Creates objects from factories registered by path and forwards destruction calls to the running
 * scene. Both Instantiate overloads go through Build, which runs the factory and then the
 * placement step inside one batch.
 */
#include "engine/core/templates.h"

#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {
namespace {
std::map<std::string, Templates::Factory, std::less<>>& Registry() {
  // Built on first use, so registration from another file's static initialisers works in any
  // order.
  static std::map<std::string, Templates::Factory, std::less<>> registry;
  return registry;
}
}  // namespace

void Templates::Register(std::string path, Factory factory) {
  Registry()[std::move(path)] = std::move(factory);
}

bool Templates::Has(std::string_view path) { return Registry().contains(path); }

void Templates::Clear() { Registry().clear(); }

namespace {

GameObject* Build(const Template& t, const std::function<void(GameObject&)>& place) {
  auto it = Registry().find(t.path);
  if (it == Registry().end()) {
    Log::Error("Templates", "no template at \"" + t.path + "\"; nothing instantiated");
    return nullptr;
  }
  Scene& scene = Runtime::Get().scene();
  // Opened before the factory runs, so Awake already sees the final parent and pose. Components
  // wake as Build returns, or with the outer batch if one is open.
  Scene::Batch batch(scene);
  GameObject& go = it->second(scene);
  place(go);
  return &go;
}

}  // namespace

GameObject* Instantiate(const Template& t) {
  return Build(t, [](GameObject&) {});
}

GameObject* Instantiate(const Template& t, Vector3 position, Quaternion rotation,
                        Transform* parent) {
  return Build(t, [&](GameObject& go) {
    if (parent) go.transform().SetParent(parent, false);
    // Set after the parent, so that attaching cannot shift the requested pose.
    go.transform().SetPositionAndRotation(position, rotation);
  });
}

void Destroy(Object& object, float delay) { Runtime::Get().scene().Destroy(object, delay); }

void DestroyImmediate(Object& object) { Runtime::Get().scene().DestroyImmediate(object); }

void DontDestroyOnLoad(GameObject& object) { Runtime::Get().scene().DontDestroyOnLoad(object); }

}  // namespace engine
