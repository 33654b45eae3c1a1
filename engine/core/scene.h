#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {

class Runtime;

/// The live objects of the running scene (and those kept across loads) and their lifecycle.
/// Objects created inside a Batch are wired first and woken together when the batch ends.
class Scene {
 public:
  explicit Scene(Runtime& runtime);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }

  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  /// Deferred to the end of the frame, or until `delay` game seconds have passed.
  void Destroy(Object& object, float delay = 0.f);
  /// At once. Only for the few places that must; prefer Destroy.
  void DestroyImmediate(Object& object);
  void DontDestroyOnLoad(GameObject& object);

  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  const std::vector<GameObject*>& rootObjects() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  /// While a batch is open, new objects and components wait; when the batch ends, its objects
  /// get Awake and OnEnable, parents before children, in creation order.
  class Batch {
   public:
    explicit Batch(Scene& scene);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Scene& scene_;
    size_t mark_;
  };

  // Frame phases, called by the runtime.
  void RunPendingStarts();
  void FixedUpdate();
  void Update();
  void LateUpdate();
  void ProcessDestroyQueue(double gameNow);
  void BroadcastApplicationPause(bool paused);

  /// Destroys every object not kept across loads and names the scene `newName`.
  void Unload(std::string newName);
  void DestroyAll();

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Transform;

  void OnComponentAttached(Component& component);
  void OnReparented(GameObject& object, bool wasRoot);
  void OnSetActive(GameObject& object);
  void OnBehaviourEnabledChanged(Behaviour& behaviour);
  int RootSiblingIndex(const GameObject& object) const;
  void SetRootSiblingIndex(GameObject& object, int index);

  void ActivateComponent(Component& component);
  void DeactivateComponent(Component& component, bool stopRoutines);
  void RefreshActive(GameObject& object, bool parentActive);
  void EndBatch(size_t mark);
  void DestroyNow(GameObject& object);
  void RunDestroyCallbacks(GameObject& object);
  void DestroyComponentNow(Component& component);
  void ReleaseOwnerWork(Component& component);
  void CompactIfNeeded();

  template <class Fn>
  void ForEachUpdatable(Fn&& fn);

  Runtime& runtime_;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
  std::vector<GameObject*> roots_;                    // root sibling order
  std::vector<Behaviour*> behaviours_;  // attach order; dead entries dropped at frame end
  std::vector<std::unique_ptr<Component>> graveyard_;  // destroyed components awaiting release
  std::vector<Ref<Behaviour>> pendingStart_;
  std::vector<Component*> batchPending_;  // attached while a batch is open
  int batchDepth_ = 0;
  struct Delayed {
    double due;
    Ref<Object> target;
  };
  std::vector<Delayed> delayed_;
  std::vector<Ref<Object>> destroyQueue_;
  bool needsCompaction_ = false;
  uint64_t nextCreationIndex_ = 0;
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
  for (const auto& go : objects_) {
    if (!go->IsAlive() || go->IsDestroying()) continue;
    if (!includeInactive && !go->activeInHierarchy()) continue;
    if (T* t = go->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (const auto& go : objects_) {
    if (!go->IsAlive() || go->IsDestroying()) continue;
    if (!includeInactive && !go->activeInHierarchy()) continue;
    for (T* t : go->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

}  // namespace engine
