/*
 * Maps names to builder functions and swaps the scene's contents by unloading the old objects and
 * running the chosen builder. LoadScene only records a name, the last request winning, and
 * ApplyPendingLoad later carries it out through LoadSceneNow.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

void SceneManager::Register(std::string name, Builder builder) {
  builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::Has(std::string_view name) const { return builders_.contains(name); }

void SceneManager::LoadScene(std::string_view name) {
  if (!Has(name)) {
    Log::Error("SceneManager", "no scene named \"" + std::string(name) +
                                   "\" is registered; staying in \"" + scene_.name() + "\"");
    return;
  }
  pending_ = std::string(name);
}

bool SceneManager::LoadSceneNow(std::string_view name) {
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    Log::Error("SceneManager", "no scene named \"" + std::string(name) + "\" is registered");
    return false;
  }
  // Cleared before the unload and the builder, so a load requested by either stays pending.
  pending_.clear();
  scene_.Unload(it->first);
  Builder builder = it->second;  // a builder may register scenes
  // Closes on return, after the builder, so the new objects wake once everything is wired.
  Scene::Batch batch(scene_);
  builder(scene_);
  return true;
}

const std::string& SceneManager::activeSceneName() const { return scene_.name(); }

void SceneManager::ApplyPendingLoad() {
  if (pending_.empty()) return;
  // Copied because LoadSceneNow clears pending_ while holding a view of the name.
  const std::string name = pending_;
  LoadSceneNow(name);
}

void SceneManager::Load(std::string_view name) { Runtime::Get().scenes().LoadScene(name); }

const std::string& SceneManager::ActiveSceneName() {
  return Runtime::Get().scenes().activeSceneName();
}

}  // namespace engine
