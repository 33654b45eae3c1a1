#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/time/time.h"

namespace engine {

class Scene;
class SceneManager;
class Scheduler;
class RoutineScheduler;
class Input;
class Random;
class PreferenceStore;

/// A subsystem with work in the frame (physics, animation, visibility, UI). Called in the order
/// the systems were added.
class RuntimeSystem {
 public:
  virtual ~RuntimeSystem() = default;
  /// One physics step of GameClock::kFixedStep, after every FixedUpdate; buffered callbacks are
  /// dispatched from here too, after the step.
  virtual void FixedStep() {}
  /// After Update, routines and named calls; the animator runs here.
  virtual void FrameStep(float /*deltaTime*/) {}
  /// After LateUpdate: visibility and rendering data.
  virtual void LateFrame() {}
  /// Systems run in ascending order; equal orders keep the order they were added in.
  virtual int order() const { return 0; }
};

/// Orders of the engine's own systems, so frame work happens in a fixed sequence whichever
/// system happens to be created first.
namespace system_order {
inline constexpr int kPhysics = 0;
inline constexpr int kAnimation = 10;
inline constexpr int kAudio = 20;
inline constexpr int kTween = 30;
inline constexpr int kUi = 40;
inline constexpr int kVisibility = 50;
}  // namespace system_order

/// Process-wide values register a reset so a test harness can simulate a fresh process.
class ProcessState {
 public:
  static void Register(std::function<void()> reset);
  static void ResetAll();
};

/// The runtime: clock, scene, scheduling, input and the frame loop. One per process.
class Runtime {
 public:
  struct Options {
    uint64_t seed = 1;
    PreferenceStore* prefs = nullptr;  // non-owning; null keeps the active store
  };

  explicit Runtime(Options options);
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// The running runtime; asserts there is one.
  static Runtime& Get();
  static bool Exists();

  /// Runs one frame of `realDeltaSeconds` real time (see ARCHITECTURE.md, "Time").
  void Frame(double realDeltaSeconds);

  GameClock& clock() { return clock_; }
  Scene& scene() { return *scene_; }
  SceneManager& scenes() { return *sceneManager_; }
  Scheduler& scheduler() { return *scheduler_; }
  RoutineScheduler& routines() { return *routines_; }
  Input& input() { return *input_; }
  Random& random() { return *random_; }

  void AddSystem(std::unique_ptr<RuntimeSystem> system);
  template <class T>
  T* GetSystem() const {
    // Asked many times a frame (every query asks for the physics world): found once, then
    // kept by type.
    const size_t id = SystemTypeId<T>();
    if (id < systemsByType_.size() && systemsByType_[id]) {
      return static_cast<T*>(systemsByType_[id]);
    }
    for (const auto& s : systems_) {
      if (auto* t = dynamic_cast<T*>(s.get())) {
        if (id >= systemsByType_.size()) systemsByType_.resize(id + 1, nullptr);
        systemsByType_[id] = t;
        return t;
      }
    }
    return nullptr;
  }
  /// The system of type T, created (default-constructed) and added on first use.
  template <class T>
  T& System() {
    if (T* existing = GetSystem<T>()) return *existing;
    auto created = std::make_unique<T>();
    T& ref = *created;
    AddSystem(std::move(created));
    return ref;
  }

 private:
  GameClock clock_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Random> random_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<SceneManager> sceneManager_;
  std::vector<RuntimeSystem*> SystemsSnapshot() const;
  std::vector<std::unique_ptr<RuntimeSystem>> systems_;
  static size_t NextSystemTypeId();
  template <class T>
  static size_t SystemTypeId() {
    static const size_t id = NextSystemTypeId();
    return id;
  }
  mutable std::vector<RuntimeSystem*> systemsByType_;  // by SystemTypeId; null until found
};

}  // namespace engine
