#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "game/creatures/boss_reveal_target.h"

namespace engine {
class GameObject;
}

namespace game {

/// A numbered quest task the cat completes by touching it, or one of its mini tasks: the task
/// completes, once, on the touch that completes its last missing mini task, in any order. A task
/// a boss guards stays hidden until the boss dies.
class Task : public engine::Behaviour, public BossRevealTarget {
 public:
  using Clip = std::shared_ptr<const engine::AudioClip>;
  static constexpr int32_t kWholeTask = -1;

  engine::Ref<engine::GameObject> particleEffect;
  engine::Ref<engine::GameObject> mainObject;  // defaults to this object
  int32_t taskNumber = 0;
  int32_t miniTaskNumber = kWholeTask;  // 1..maxMiniTasks for a mini task
  int32_t maxMiniTasks = 4;
  int32_t rewardValue = 1000;  // adventure points
  std::string taskText;
  Clip taskClip;
  bool canPlaySound = true;
  bool hideObjectOnCompletion = false;
  bool isTriggered = false;

  /// The cat touched the task.
  void Touch();
  void CompleteTask();
  /// Shows the task's object unless the task is done (bosses call it).
  void Activate();

  int32_t RevealTaskNumber() const override { return taskNumber; }
  void RevealTask() override { Activate(); }

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  bool IsDone() const;
  void HideParticles();
  void HideObject();
  void PlayClip();
};

}  // namespace game
