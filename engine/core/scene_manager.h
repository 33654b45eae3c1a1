#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Scene;

/// Scene builders by name. A load takes effect at the end of the frame: every object not kept
/// across loads is destroyed, then the builder runs inside one batch.
class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  explicit SceneManager(Scene& scene) : scene_(scene) {}

  void Register(std::string name, Builder builder);
  bool Has(std::string_view name) const;
  /// Deferred; an unknown name is refused with a log line and the current scene stays.
  void LoadScene(std::string_view name);
  /// Loads now (start-up and tests). Returns false for an unknown name.
  bool LoadSceneNow(std::string_view name);
  const std::string& activeSceneName() const;
  bool loadPending() const { return !pending_.empty(); }

  /// Runs a pending load; called by the runtime at the end of the frame.
  void ApplyPendingLoad();

  /// From game code: the running runtime's manager.
  static void Load(std::string_view name);
  static const std::string& ActiveSceneName();

 private:
  Scene& scene_;
  std::map<std::string, Builder, std::less<>> builders_;
  std::string pending_;
};

}  // namespace engine
