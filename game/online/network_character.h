#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "net/value.h"

namespace engine {
class Collider;
class Text;
}  // namespace engine

namespace game {

class NetworkHealth;
class NetworkView;
class PlayerActions;
class VelPlayer;

/// Makes the cat of one player in a room: on the owner's client it sends the player's actions to
/// every copy as named messages, streams the pose, the animation speeds and the health at 10 Hz
/// and keeps the match score; on the other clients the copy eases towards the stream, wears the
/// owner's coat, tattoo and size, shows a name and a health bar, and plays the actions it gets.
///
/// Damage between players is decided on the attacker's own client alone: a bite or a spell that
/// every client plays is tested for hits only where the attacker is owned, so a bite lands once
/// whatever the room's size.
class NetworkCharacter : public engine::Behaviour {
 public:
  // Instantiation data of a player's view, by index.
  static constexpr size_t kCoatIndex = 0;
  static constexpr size_t kTattooIndex = 1;
  static constexpr size_t kHealthIndex = 2;  // the strength, used as health
  static constexpr size_t kNameIndex = 3;
  static constexpr size_t kAttackIndex = 4;  // the room server caps damage by it
  static constexpr size_t kLevelIndex = 5;
  static constexpr float kStreamInterval = 0.1f;  // seconds of real time between frames
  static constexpr float kFollowRate = 5.f;       // copies close this share of the gap a second

  /// The data a player's cat is created with, in the order above.
  static net::ValueList InstantiationData(int32_t coat, int32_t tattoo, int32_t health,
                                          const std::string& name, int32_t attack, int32_t level);
  /// A copy's model scale for its owner's level.
  static float ScaleForLevel(int32_t level);

  engine::Ref<engine::Text> nameText;
  engine::Ref<VelPlayer> player;
  engine::Ref<PlayerActions> playerActions;
  engine::Ref<NetworkView> view;
  engine::Ref<NetworkHealth> networkHealth;
  engine::Vector3 realPosition;
  engine::Quaternion realRotation = engine::Quaternion::identity;
  bool canUpdateTransform = false;
  int32_t myScore = 0;
  int32_t myHealth = 0;  // the owner's strength, from the data
  int32_t myAttack = 0;  // the owner's attack, from the data
  int32_t myLevel = 1;   // the owner's level, from the data
  std::string playerName;
  /// The health the owner last streamed (the HUD's on the owner itself).
  float streamedHealth = 0.f;

  /// The creation steps; the matchmaker calls it once the view and the bar are in place, before
  /// the object starts.
  void Setup();

  bool IsMine() const;
  int32_t ViewIndex() const;
  /// The health as this client knows it: the HUD's on the owner, the stream's on copies.
  float CurrentHealth() const;

  void Move(float x, float y);
  void ApplyDamageToColliders(const std::vector<engine::Collider*>& hitColliders, int32_t damage);
  void AttackPlayer(NetworkCharacter& target, int32_t damageValue);
  /// A creature's bite on the local player: the damage goes through the room on this cat's own
  /// view, and the last attacker is forgotten, so nobody scores for a creature's kill.
  void CreatureHit(int32_t damageValue);
  void DoDamage(int32_t damageValue, int32_t attackerId);
  void PlayerDeath(int32_t killingId);
  void MakePlayerDie(int32_t scoreToAdd, int32_t killingId);
  void UpdateScore(int32_t scoreToAdd);
  void OnGameEnd();
  void LeaveRoom();
  void CameraRotationComplete();
  /// The owner changed (also on this copy's creation): who steers, hears and shows a bar follows.
  void OwnershipChanged(bool mine);

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void RegisterMessages();
  void SubscribePlayerEvents();
  void WriteState();
  void ReadState(const net::ValueList& state);
  bool Dead() const;
  void SendAll(const char* name, net::ValueList args = {});

  engine::Subscription deathSubscription_;
  engine::Subscription gameEndSubscription_;
  int64_t lastBeat_ = -1;
  bool setUp_ = false;
  bool hasStream_ = false;
};

}  // namespace game
