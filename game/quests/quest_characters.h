#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/templates.h"

namespace engine {
class Animator;
class AudioSource;
class GameObject;
class MapItem;
}  // namespace engine

namespace game {

/// An old wizard who greets the cat once when it bumps into him, and leaves once out of sight.
class Wizard : public engine::Behaviour {
 public:
  bool hasMet = false;

  void Meet();

  void Start() override;
  void OnBecameInvisible() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  engine::Ref<engine::Animator> myAnimator;
};

/// A wise creature that tells the next of its tips once and then leaves. The tip index turns
/// through the list across visits and sessions.
class WiseObject : public engine::Behaviour {
 public:
  static constexpr float kTipSeconds = 5.f;

  std::vector<std::string> messages;
  float disappearTimeInSeconds = 6.f;
  engine::Template graphicTemplate;
  std::string icon;
  bool hasPresentedTip = false;
  engine::Ref<engine::MapItem> mapItem;

  /// The tip this visit shows: the stored index taken modulo the count; -1 without tips.
  static int32_t NextTipIndex(int32_t count);

  void PresentTip();
  void GotInvisible();

  void Start() override;
};

/// A bonfire that claims a territory: lighting it once a session unlocks the spawn point of the
/// same number.
class Bonfire : public engine::Behaviour {
 public:
  using Clip = std::shared_ptr<const engine::AudioClip>;
  static constexpr float kShotSeconds = 2.f;
  static constexpr float kSoundReach = 50.f;  // units

  int32_t spawnPointNumber = 0;
  engine::Ref<engine::GameObject> fireObj;
  Clip bonFireStartClip;
  Clip bonFireLoopClip;
  engine::Template miniMapGraphicTemplate;
  std::string miniMapIcon;
  engine::Ref<engine::MapItem> mapItem;
  engine::Ref<engine::AudioSource> loopSource;
  bool isTouched = false;

  void TouchBoneFire();
  void CompleteQuest();
  void PlayLoopingSound();

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Subscription volumeSubscription_;
  bool usesCamera_ = false;
};

/// A cave whose inner fog shows only while the cat is inside.
class CaveArea : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> innerFogEffects;

  void EnableFogEffect(bool enable);

  void Start() override { EnableFogEffect(false); }
};

/// On one of a cave's threshold volumes: the cat's body crossing it turns the cave's fog on
/// (the inner threshold) or off (the outer one).
class CaveFogSwitch : public engine::Behaviour {
 public:
  engine::Ref<CaveArea> cave;
  bool inside = true;

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
