#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/core/constants.h"

namespace game {

class PlayerSpawnPoint;

/// The controllable big cat. It never performs jumps, attacks, magic, drinking or death itself:
/// its input operations raise events, and the game mode's adapter answers them.
class VelPlayer : public engine::Behaviour {
 public:
  engine::Event<int32_t> onDeath;  // killer id; -1 in the single-player world
  engine::Event<> onJump;
  engine::Event<> onAttack;
  engine::Event<bool> onStartDrink;  // whether to play the eating sound
  engine::Event<> onEndDrink;
  engine::Event<> onMagicInvincible;
  engine::Event<> onMagicFireball;
  engine::Event<> onMagicLightening;
  engine::Event<> onMagicFrostBall;

  /// Where the player may enter the world; handed over by the session controller.
  std::vector<engine::Ref<PlayerSpawnPoint>> spawnPoints;

  Constants::PlayerState state = Constants::kPlayerIdle;
  bool canHighFly = false;
  bool isHighFlying = false;
  bool isInAir = false;
  bool isInvincible = false;
  bool isHowling = false;
  /// The coat the model wears, by index into the character's catalogue.
  int32_t textureIndex = 0;

  Constants::PlayerState State() const { return state; }
  bool CanTakeDamage() const { return state != Constants::kPlayerDead; }

  void Die(int32_t killingId) { onDeath.Invoke(killingId); }
  void StartDrink(bool playEatSound) { onStartDrink.Invoke(playEatSound); }
  void EndDrink() { onEndDrink.Invoke(); }
  void ApplyInvincibility() { onMagicInvincible.Invoke(); }
  void ThrowFireball() { onMagicFireball.Invoke(); }
  void ThrowIceBall() { onMagicFrostBall.Invoke(); }
  void ApplyThunderbolt() { onMagicLightening.Invoke(); }

  /// Ends a meal; a complete one refills hunger.
  void EatComplete(bool isComplete);

  /// Sends the family against the nearest visible creature, if any.
  Constants::HelpState CallFamilyMembers();
  void Howl(bool isCallingFamily);
  void StopHowling(bool goToIdle);

  void StartHighFly();
  void EndHighFly();
  void UpdateMaterial(int32_t index) { textureIndex = index; }
};

}  // namespace game
