/*
 * Carries components from attachment through Awake, OnEnable, Start and the frame hooks to
 * OnDisable, OnDestroy and release. An attached component is activated at once or waits in
 * batchPending_ until its batch closes; a behaviour's first OnEnable queues it for
 * RunPendingStarts, which puts it on the hook lists that the update passes walk. Destruction has
 * two stages: callbacks run and liveness tokens are cleared first, while the memory stays until
 * CompactIfNeeded. The raw pointers in behaviours_, batchPending_ and the hook lists depend on
 * that gap, so they must be purged before the objects are freed.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/time/routine_scheduler.h"
#include "engine/time/scheduler.h"

namespace engine {

Scene::Scene(Runtime& runtime) : runtime_(runtime) {}

// Teardown still calls the runtime's scheduler and routines through ReleaseOwnerWork, so both must
// outlive the scene.
Scene::~Scene() { DestroyAll(); }

// [SECTION] Creation and batches

GameObject& Scene::CreateObject(std::string objectName, Transform* parent) {
  // Creation indices only rise and objects are appended, so objects_ stays sorted by index without
  // a sort.
  auto owned = std::make_unique<GameObject>(GameObject::Key{}, *this, std::move(objectName),
                                            nextCreationIndex_++);
  GameObject& go = *owned;
  objects_.push_back(std::move(owned));
  if (parent) {
    go.transform_->parent_ = parent;  // a new transform: its stamp is new already
    parent->children_.push_back(go.transform_);
    // A new object is linked without OnReparented, so RefreshActive does not run and the parent's
    // state has to be copied here.
    go.activeInHierarchy_ = parent->gameObject().activeInHierarchy();
  } else {
    roots_.push_back(&go);
  }
  return go;
}

// The mark is the number of components already waiting, so a nested batch wakes only its own. With
// 3 waiting at the start and 5 at the end, the inner batch takes the last 2 and leaves 3 to the
// outer one.
Scene::Batch::Batch(Scene& scene) : scene_(scene), mark_(scene.batchPending_.size()) {
  ++scene_.batchDepth_;
}

Scene::Batch::~Batch() {
  // Lowered before EndBatch, so that with no outer batch open, components added by an Awake are
  // activated at once instead of waiting in a list that is already being drained.
  --scene_.batchDepth_;
  scene_.EndBatch(mark_);
}

void Scene::EndBatch(size_t mark) {
  if (batchPending_.size() <= mark) return;
  // The entries are copied out and cut off before any callback, because an Awake may open a batch
  // of its own and write to batchPending_.
  std::vector<Component*> pending(batchPending_.begin() + static_cast<std::ptrdiff_t>(mark),
                                  batchPending_.end());
  batchPending_.resize(mark);

  // Order: walk down from the batch's topmost objects, parents before children; top objects
  // and siblings in creation order.
  std::unordered_set<GameObject*> inBatch;
  for (Component* c : pending) inBatch.insert(c->gameObject_);
  std::vector<GameObject*> tops;
  for (GameObject* go : inBatch) {
    bool top = true;
    // The whole parent chain is checked, not just the direct parent: if A and its grandchild C are
    // in the batch but B between them is not, only A is a top.
    for (Transform* t = go->transform_->parent_; t && top; t = t->parent_) {
      if (inBatch.contains(&t->gameObject())) top = false;
    }
    if (top) tops.push_back(go);
  }
  std::sort(tops.begin(), tops.end(),
            [](GameObject* a, GameObject* b) { return a->creationIndex_ < b->creationIndex_; });
  std::vector<GameObject*> order;
  // Pushed in reverse because the stack pops from the back: tops 4 and 9 go in as 9, 4 and come
  // out as 4, 9. The children below are pushed the same way.
  std::vector<GameObject*> stack(tops.rbegin(), tops.rend());
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    // Objects outside the batch are still walked through, since batch members may sit below them.
    if (inBatch.contains(go)) order.push_back(go);
    std::vector<GameObject*> kids;
    for (Transform* child : go->transform_->children_) kids.push_back(&child->gameObject());
    std::sort(kids.begin(), kids.end(),
              [](GameObject* a, GameObject* b) { return a->creationIndex_ < b->creationIndex_; });
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }

  std::unordered_set<Component*> pendingSet(pending.begin(), pending.end());
  for (GameObject* go : order) {
    // Components may be added or the object destroyed by an Awake: re-check each time.
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      // Erasing doubles as the test: a component is taken once, and one added by an Awake during
      // this loop is not in the set, so it is not activated a second time.
      if (!pendingSet.erase(c)) continue;
      if (!go->IsAlive() || go->IsDestroying()) break;
      // Components of an inactive object are dropped from the wait here; RefreshActive wakes them
      // when the object is turned on.
      if (go->activeInHierarchy_) ActivateComponent(*c);
    }
  }
}

void Scene::OnComponentAttached(Component& component) {
  if (auto* b = dynamic_cast<Behaviour*>(&component)) {
    // The index is given at attachment, even inside a batch, so hook order follows attach order
    // and not the order of waking.
    b->attachIndex_ = nextAttachIndex_++;
    behaviours_.push_back(b);
  }
  if (batchDepth_ > 0) {
    batchPending_.push_back(&component);
    return;
  }
  if (component.gameObject_->activeInHierarchy_) ActivateComponent(component);
}

// [SECTION] Activation

void Scene::ActivateComponent(Component& component) {
  GameObject& go = *component.gameObject_;
  auto* b = dynamic_cast<Behaviour*>(&component);
  // Components that are not behaviours have no Awake or Start, just an on/off pair guarded by
  // engineActive_.
  if (!b) {
    if (!component.engineActive_) {
      component.engineActive_ = true;
      component.OnEngineActivate();
    }
    return;
  }
  if (!b->awoken_) {
    // Set before the call, so a nested activation from inside Awake does not run Awake again.
    b->awoken_ = true;
    b->Awake();
    // Awake may have turned the object off or destroyed the behaviour. OnEnable is then left out,
    // and a later activation goes straight to it because awoken_ stays set.
    if (!go.activeInHierarchy_ || !b->IsAlive() || b->IsDestroying()) return;
  }
  // onEnableCalled_ pairs each OnEnable with one OnDisable. It also covers an Awake that toggles
  // enabled_ and so has OnEnable run from the nested call.
  if (b->enabled_ && !b->onEnableCalled_) {
    b->onEnableCalled_ = true;
    b->OnEnable();
    // A behaviour that has not started must pass through RunPendingStarts before its hooks run;
    // one that has started goes straight back on the lists.
    if (!b->started_) {
      pendingStart_.emplace_back(b);
    } else {
      ListForHooks(*b);
    }
  }
}

void Scene::DeactivateComponent(Component& component, bool stopRoutines) {
  auto* b = dynamic_cast<Behaviour*>(&component);
  if (!b) {
    if (component.engineActive_) {
      component.engineActive_ = false;
      component.OnEngineDeactivate();
    }
    return;
  }
  // Turning an object off or destroying it stops routines, while disabling just the behaviour
  // passes false and leaves them running.
  if (stopRoutines) runtime_.routines().StopAll(b);
  if (b->onEnableCalled_) {
    b->onEnableCalled_ = false;
    // The hook lists keep the entry for now; RunsHook skips it and the next compaction removes it.
    hookListsDirty_ = true;
    b->OnDisable();
  }
}

namespace {
bool IsPending(const std::vector<Component*>& pending, const Component* c) {
  return std::find(pending.begin(), pending.end(), c) != pending.end();
}
}  // namespace

void Scene::RefreshActive(GameObject& go, bool parentActive) {
  const bool now = parentActive && go.activeSelf_;
  if (now != go.activeInHierarchy_) {
    go.activeInHierarchy_ = now;
    // Walked by index because callbacks may attach components, which can reallocate the vector.
    for (size_t i = 0; i < go.components_.size(); ++i) {
      Component* c = go.components_[i].get();
      // Components still waiting in a batch have not been woken; EndBatch reads the object's state
      // when their turn comes.
      if (batchDepth_ > 0 && IsPending(batchPending_, c)) continue;
      if (now) {
        if (!go.activeInHierarchy_) break;  // an Awake turned it off again
        ActivateComponent(*c);
      } else {
        DeactivateComponent(*c, true);
      }
    }
  }
  // Copied because callbacks further down may reparent objects and change the list. The children
  // receive the current flag, not `now`, since a callback may have changed it.
  const std::vector<Transform*> children = go.transform_->children_;
  for (Transform* child : children) RefreshActive(child->gameObject(), go.activeInHierarchy_);
}

void Scene::OnSetActive(GameObject& go) {
  Transform* parent = go.transform_->parent_;
  RefreshActive(go, parent ? parent->gameObject().activeInHierarchy_ : true);
}

void Scene::OnBehaviourEnabledChanged(Behaviour& b) {
  // Without Awake there is nothing to switch yet: activation reads enabled_ itself when it comes.
  if (!b.gameObject_->activeInHierarchy_ || !b.awoken_) return;
  if (b.enabled_) {
    ActivateComponent(b);
  } else {
    DeactivateComponent(b, false);
  }
}

void Scene::OnReparented(GameObject& go, bool wasRoot) {
  const bool isRoot = go.transform_->parent_ == nullptr;
  // A root that stays a root keeps its place among its siblings; one that becomes a root goes
  // last.
  if (wasRoot && !isRoot) std::erase(roots_, &go);
  if (!wasRoot && isRoot) roots_.push_back(&go);
  // The new parent may be active where the old one was not, or the reverse, so the subtree is
  // re-evaluated.
  OnSetActive(go);
}

int Scene::RootSiblingIndex(const GameObject& go) const {
  auto it = std::find(roots_.begin(), roots_.end(), &go);
  return static_cast<int>(it - roots_.begin());
}

void Scene::SetRootSiblingIndex(GameObject& go, int index) {
  std::erase(roots_, &go);
  // Clamped after the erase, so the index counts the other roots: with 4 roots, index 9 becomes 3,
  // the last place.
  index = std::clamp(index, 0, static_cast<int>(roots_.size()));
  roots_.insert(roots_.begin() + index, &go);
}

void Scene::DontDestroyOnLoad(GameObject& go) {
  Transform& root = go.transform_->root();
  if (&root != go.transform_) {
    Log::Warning("Scene", "DontDestroyOnLoad on \"" + go.name + "\" keeps its root \"" +
                              root.gameObject().name + "\"");
  }
  // The flag goes on the root because Unload checks roots only and destroys or keeps whole trees.
  root.gameObject().keptAcrossLoads_ = true;
}

// [SECTION] Look-ups

GameObject* Scene::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  // "A/B/C" looks for an active root "A" and resolves "B/C" below it; if that fails, the next root
  // named "A" is tried.
  if (slash != std::string_view::npos) {
    for (GameObject* root : roots_) {
      if (root->name != path.substr(0, slash) || !root->activeInHierarchy_) continue;
      Transform* t = root->transform_->Find(path.substr(slash + 1));
      if (t && t->gameObject().activeInHierarchy_) return &t->gameObject();
    }
    return nullptr;
  }
  // A name without a slash matches objects at any depth, the earliest created first.
  for (const auto& go : objects_) {
    if (go->name == path && go->activeInHierarchy_ && !go->IsDestroying()) return go.get();
  }
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (const auto& go : objects_) {
    if (go->tag == tag && go->activeInHierarchy_ && !go->IsDestroying()) return go.get();
  }
  return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& go : objects_) {
    if (go->tag == tag && go->activeInHierarchy_ && !go->IsDestroying()) out.push_back(go.get());
  }
  return out;
}

// [SECTION] Frame phases

void Scene::RunPendingStarts() {
  if (pendingStart_.empty()) return;
  std::vector<Ref<Behaviour>> current;
  // Swapped out first, so behaviours enabled by a Start wait for the next call and the loop's
  // vector stays untouched.
  current.swap(pendingStart_);
  for (const Ref<Behaviour>& ref : current) {
    Behaviour* b = ref.Get();
    // A behaviour switched off and on before its Start is queued twice; started_ makes the second
    // entry a no-op.
    if (!b || b->started_ || !b->onEnableCalled_) continue;  // re-queued when next enabled
    b->started_ = true;
    ListForHooks(*b);
    b->Start();
  }
}

template <class Fn>
void Scene::ForEachUpdatable(Fn&& fn) {
  const size_t count = behaviours_.size();  // added during the pass wait for the next frame
  // Indexing up to a fixed count tolerates callbacks that attach behaviours and grow the vector.
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    if (b->IsAlive() && b->started_ && b->onEnableCalled_) fn(*b);
  }
}

bool Scene::RunsHook(const Behaviour& b, uint8_t hook) {
  return b.IsAlive() && b.started_ && b.onEnableCalled_ && (b.frameHooks_ & hook) != 0;
}

void Scene::ListForHooks(Behaviour& b) {
  for (HookList* list : {&fixedUpdates_, &updates_, &lateUpdates_}) {
    // listedIn_ holds one bit per list, which prevents duplicate entries when a behaviour is
    // enabled again before compaction.
    if ((b.frameHooks_ & list->hook) == 0 || (b.listedIn_ & list->hook) != 0) continue;
    b.listedIn_ |= list->hook;
    std::vector<Behaviour*>& items = list->items;
    const auto at = std::upper_bound(
        items.begin(), items.end(), b.attachIndex_,
        [](uint64_t index, const Behaviour* other) { return index < other->attachIndex_; });
    // Example: entries with attach indices 2, 5, 9 and the cursor at 1, on 5. Adding 3 lands at
    // position 1, so the cursor moves to 2 and stays on 5; adding 7 lands at 2 and is still
    // reached in this pass.
    const size_t position = static_cast<size_t>(at - items.begin());
    items.insert(at, &b);
    // Turned on by the one being visited or an earlier one: it runs in this pass only if it
    // comes after the one being visited, as in attach order.
    if (list->cursor != kNotRunning && position <= list->cursor) ++list->cursor;
  }
}

void Scene::CompactHookLists() {
  for (HookList* list : {&fixedUpdates_, &updates_, &lateUpdates_}) {
    // The dirty flag is left set, so the running pass compacts when it ends.
    if (list->cursor != kNotRunning) return;  // entries are dropped only between passes
  }
  hookListsDirty_ = false;
  for (HookList* list : {&fixedUpdates_, &updates_, &lateUpdates_}) {
    std::erase_if(list->items, [hook = list->hook](Behaviour* b) {
      if (RunsHook(*b, hook)) return false;
      // Clearing the bit lets ListForHooks add the behaviour again when it next qualifies.
      b->listedIn_ &= static_cast<uint8_t>(~hook);
      return true;
    });
  }
}

template <class Fn>
void Scene::RunHook(HookList& list, Fn&& fn) {
  const uint64_t limit = nextAttachIndex_;  // added during the pass wait for the next frame
  for (list.cursor = 0; list.cursor < list.items.size(); ++list.cursor) {
    Behaviour* b = list.items[list.cursor];
    if (b->attachIndex_ >= limit || !RunsHook(*b, list.hook)) continue;
    fn(*b);
    if ((b->frameHooks_ & list.hook) == 0) hookListsDirty_ = true;  // it kept the base hook
  }
  // Reset before compacting, because CompactHookLists refuses to work while a cursor is in use.
  list.cursor = kNotRunning;
  if (hookListsDirty_) CompactHookLists();
}

void Scene::FixedUpdate() {
  RunHook(fixedUpdates_, [](Behaviour& b) { b.FixedUpdate(); });
}
void Scene::Update() {
  RunHook(updates_, [](Behaviour& b) { b.Update(); });
}
void Scene::LateUpdate() {
  RunHook(lateUpdates_, [](Behaviour& b) { b.LateUpdate(); });
}

void Scene::BroadcastApplicationPause(bool paused) {
  ForEachUpdatable([paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

// [SECTION] Moved and listed components

void Scene::TakeMoved(int channel, std::vector<Component*>& into) {
  into.clear();
  // The swap hands over the gathered entries and leaves the caller's emptied storage for the next
  // ones, so two buffers take turns.
  into.swap(moved_[channel]);
  for (Component* c : into) c->transform().Heard(*c, channel);
}

size_t Scene::NextListId() {
  // Ids are shared by all scenes in the process. The atomic keeps them distinct when types are
  // first used on different threads; relaxed order is enough for uniqueness.
  static std::atomic<size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

std::vector<Component*>& Scene::ListOf(size_t id) {
  // An id handed out for another scene's use may lie past this scene's end. Growing can move the
  // inner lists, so a returned reference must not be kept across another call.
  if (id >= lists_.size()) lists_.resize(id + 1);
  return lists_[id];
}

const std::vector<Component*>* Scene::FindList(size_t id) const {
  return id < lists_.size() ? &lists_[id] : nullptr;
}

bool Scene::Counts(const Component& c) {
  const GameObject& go = c.gameObject();
  // Both levels are checked because Destroy on an object marks the object alone until the queue
  // runs.
  return c.IsAlive() && !c.IsDestroying() && go.IsAlive() && !go.IsDestroying() &&
         go.activeInHierarchy_;
}

void Scene::EnlistComponent(size_t id, Component& component) {
  std::vector<Component*>& list = ListOf(id);
  // Listing twice has no effect, so the component keeps its first place.
  if (std::find(list.begin(), list.end(), &component) != list.end()) return;
  // After every entry of an object created no later: creation order, then listing order.
  const uint64_t index = component.gameObject().creationIndex();
  auto at = std::upper_bound(list.begin(), list.end(), index, [](uint64_t i, const Component* c) {
    return i < c->gameObject().creationIndex();
  });
  list.insert(at, &component);
}

void Scene::DelistComponent(size_t id, Component& component) {
  if (id < lists_.size()) std::erase(lists_[id], &component);
}

// [SECTION] Destruction

void Scene::Destroy(Object& object, float delay) {
  // The destroying_ mark makes repeated calls harmless before the queue has run.
  if (!object.IsAlive() || object.IsDestroying()) return;
  if (dynamic_cast<Transform*>(&object)) {
    Log::Error("Scene", "a Transform cannot be destroyed; destroy its GameObject instead");
    return;
  }
  if (delay > 0.f) {
    // A delayed target is not marked, so it stays live and can be found until it is due: at time
    // 10 with delay 2.5, that is 12.5.
    delayed_.push_back({runtime_.clock().time + delay, Ref<Object>(&object)});
    return;
  }
  object.destroying_ = true;
  destroyQueue_.emplace_back(&object);
}

void Scene::DestroyImmediate(Object& object) {
  // Being queued by Destroy does not stop this; the queue's Ref then reads null and is skipped.
  if (!object.IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    DestroyNow(*go);
  } else if (auto* c = dynamic_cast<Component*>(&object)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("Scene", "a Transform cannot be destroyed; destroy its GameObject instead");
      return;
    }
    DestroyComponentNow(*c);
  }
  // Memory is released at the end of the frame; handles read null from now on.
}

void Scene::ReleaseOwnerWork(Component& c) {
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    runtime_.scheduler().CancelAll(b);
    runtime_.routines().StopAll(b);
  }
}

void Scene::RunDestroyCallbacks(GameObject& go) {
  // Marked before any callback, so look-ups that test IsDestroying skip it and a Destroy call on
  // it does nothing.
  go.destroying_ = true;
  const std::vector<Transform*> children = go.transform_->children_;
  for (Transform* child : children) RunDestroyCallbacks(child->gameObject());  // children first
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component& c = *go.components_[i];
    c.destroying_ = true;
    DeactivateComponent(c, true);
    // A behaviour that had no Awake gets no OnDestroy. Where both apply, OnDisable comes first.
    if (auto* b = dynamic_cast<Behaviour*>(&c); b && b->awoken_) b->OnDestroy();
  }
  // Runs after the callbacks, so work they scheduled for these components is cancelled too.
  for (auto& c : go.components_) ReleaseOwnerWork(*c);
}

void Scene::DestroyNow(GameObject& go) {
  if (!go.IsAlive()) return;
  RunDestroyCallbacks(go);
  // Free the whole subtree at once, after every callback of it has run.
  std::vector<GameObject*> subtree;
  std::vector<GameObject*> stack{&go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    subtree.push_back(g);
    for (Transform* child : g->transform_->children_) stack.push_back(&child->gameObject());
  }
  // A surviving parent must not keep a pointer to a transform that is about to be freed.
  go.transform_->DetachFromParent();
  std::erase(roots_, &go);
  hookListsDirty_ = true;
  for (GameObject* g : subtree) {
    for (auto& c : g->components_) c->token_->alive = false;
    g->token_->alive = false;
  }
  needsCompaction_ = true;
}

void Scene::DestroyComponentNow(Component& c) {
  GameObject& go = *c.gameObject_;
  c.destroying_ = true;
  DeactivateComponent(c, true);
  if (auto* b = dynamic_cast<Behaviour*>(&c); b && b->awoken_) b->OnDestroy();
  ReleaseOwnerWork(c);
  // Taken out of the open batch, so EndBatch does not try to wake it.
  std::erase_if(batchPending_, [&](Component* p) { return p == &c; });
  // Searched for after the callbacks, because OnDestroy may have changed the component list or
  // already removed this component.
  auto it = std::find_if(go.components_.begin(), go.components_.end(),
                         [&](const auto& p) { return p.get() == &c; });
  if (it == go.components_.end()) return;
  c.token_->alive = false;
  hookListsDirty_ = true;
  // The component may be destroying itself from one of its own methods, so its memory has to
  // outlast this call.
  graveyard_.push_back(std::move(*it));  // freed at the end of the frame
  if (auto* b = dynamic_cast<Behaviour*>(&c)) std::erase(go.behaviours_, b);
  go.components_.erase(it);
  needsCompaction_ = true;
}

void Scene::ProcessDestroyQueue(double gameNow) {
  if (!delayed_.empty()) {
    std::vector<Delayed> waiting;
    for (Delayed& d : delayed_) {
      if (!d.target) continue;
      if (d.due <= gameNow) {
        // With no delay this only queues the target, and the loop below destroys it in the same
        // call.
        Destroy(*d.target.Get());
      } else {
        waiting.push_back(std::move(d));
      }
    }
    delayed_.swap(waiting);
  }
  // OnDestroy may destroy more: keep going until the queue is empty.
  while (!destroyQueue_.empty()) {
    std::vector<Ref<Object>> current;
    current.swap(destroyQueue_);
    for (const Ref<Object>& ref : current) {
      Object* o = ref.Get();
      // The target may have gone with an earlier entry, such as a child whose parent was destroyed
      // first.
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyNow(*go);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        DestroyComponentNow(*c);
      }
    }
  }
  CompactIfNeeded();
}

void Scene::CompactIfNeeded() {
  if (!needsCompaction_) return;
  needsCompaction_ = false;
  // Hook lists drop the dead before their memory goes.
  if (hookListsDirty_) CompactHookLists();
  // These tests read through the raw pointers, so they must come before objects_ and graveyard_
  // release the memory.
  std::erase_if(behaviours_, [](Behaviour* b) { return !b->IsAlive(); });
  std::erase_if(batchPending_, [](Component* c) { return !c->IsAlive(); });
  // Destroyed objects are freed here, after their tokens were cleared.
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& go) { return !go->IsAlive(); });
  graveyard_.clear();
}

void Scene::Unload(std::string newName) {
  // Copied because DestroyNow erases from roots_.
  const std::vector<GameObject*> roots = roots_;
  for (GameObject* root : roots) {
    if (!root->keptAcrossLoads_) DestroyNow(*root);
  }
  destroyQueue_.clear();
  // Timers of kept objects survive the load; only those whose target is gone are dropped.
  std::erase_if(delayed_, [](const Delayed& d) { return !d.target; });
  CompactIfNeeded();
  name_ = std::move(newName);
}

void Scene::DestroyAll() {
  const std::vector<GameObject*> roots = roots_;
  // Objects kept across loads are destroyed here as well.
  for (GameObject* root : roots) DestroyNow(*root);
  destroyQueue_.clear();
  delayed_.clear();
  pendingStart_.clear();
  CompactIfNeeded();
}

}  // namespace engine
