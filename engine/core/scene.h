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
  /// Behaviours the next Update pass looks at: those that qualified since the lists were last
  /// compacted (for tests and diagnostics; a frame's work follows this, not objectCount()).
  size_t updateListSize() const { return updates_.items.size(); }

  /// The components that watch their transform on `channel` (Transform::Watch) and whose
  /// world pose changed since the last call, each once, in the order of the first change;
  /// `into` is cleared first (its storage is reused).
  void TakeMoved(int channel, std::vector<Component*>& into);
  /// What TakeMoved would give now, left in place.
  const std::vector<Component*>& Moved(int channel) const { return moved_[channel]; }

  /// Components of type T that listed themselves (lights, bars, map markers): what
  /// FindObjectsOfType<T>() gives, on active objects and not being destroyed, in the order of
  /// their objects' creation, without walking the scene. A type lists itself with Enlist when
  /// it joins the world and Delist when it leaves.
  template <class T>
  std::vector<T*> Listed() const;
  /// The first of Listed<T>(), or null.
  template <class T>
  T* FirstListed() const;
  template <class T>
  void Enlist(T& component);
  template <class T>
  void Delist(T& component);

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

  // One list per frame hook (FixedUpdate, Update, LateUpdate) of the behaviours that have run
  // Start, are enabled on an active object and override that hook, in attach order. An entry
  // that stops qualifying stays until the lists are next compacted (after a pass, or when
  // objects are freed); whether it runs is checked as the pass reaches it, so a behaviour
  // turned off by an earlier one in the same pass is skipped, and one turned on runs if it
  // comes later.
  struct HookList {
    uint8_t hook;
    std::vector<Behaviour*> items;
    size_t cursor;  // the entry being visited, or kNotRunning
  };
  static constexpr size_t kNotRunning = static_cast<size_t>(-1);
  static bool RunsHook(const Behaviour& behaviour, uint8_t hook);
  void ListForHooks(Behaviour& behaviour);
  void CompactHookLists();
  template <class Fn>
  void RunHook(HookList& list, Fn&& fn);
  HookList fixedUpdates_{Behaviour::kFixedUpdateHook, {}, kNotRunning};
  HookList updates_{Behaviour::kUpdateHook, {}, kNotRunning};
  HookList lateUpdates_{Behaviour::kLateUpdateHook, {}, kNotRunning};
  bool hookListsDirty_ = false;
  uint64_t nextAttachIndex_ = 0;

  // One list per listed type, kept in object creation order; a type's slot is its list id.
  static size_t NextListId();
  template <class T>
  static size_t ListId() {
    static const size_t id = NextListId();
    return id;
  }
  std::vector<Component*>& ListOf(size_t id);
  const std::vector<Component*>* FindList(size_t id) const;
  static bool Counts(const Component& component);
  void EnlistComponent(size_t id, Component& component);
  void DelistComponent(size_t id, Component& component);
  std::vector<std::vector<Component*>> lists_;
  std::vector<Component*>& MovedList(int channel) { return moved_[channel]; }
  std::vector<Component*> moved_[move_channel::kCount];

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
std::vector<T*> Scene::Listed() const {
  std::vector<T*> out;
  if (const std::vector<Component*>* list = FindList(ListId<T>())) {
    for (Component* c : *list) {
      if (Counts(*c)) out.push_back(static_cast<T*>(c));
    }
  }
  return out;
}

template <class T>
T* Scene::FirstListed() const {
  if (const std::vector<Component*>* list = FindList(ListId<T>())) {
    for (Component* c : *list) {
      if (Counts(*c)) return static_cast<T*>(c);
    }
  }
  return nullptr;
}

template <class T>
void Scene::Enlist(T& component) {
  EnlistComponent(ListId<T>(), component);
}

template <class T>
void Scene::Delist(T& component) {
  DelistComponent(ListId<T>(), component);
}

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
    go->AppendComponents(out);
  }
  return out;
}

}  // namespace engine
