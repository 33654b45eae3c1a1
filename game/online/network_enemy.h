#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/time/routine.h"
#include "game/online/creature_pose.h"
#include "net/value.h"

namespace engine {
class Scene;
}

namespace game {

class Enemy;
class EnemyActions;
class NetworkView;
class VelPlayer;

/// A creature of an online room. One client at a time owns it: only there does its AI move it
/// and decide what happens to it, and that client tells every copy through the room; the other
/// copies ease towards the owner's stream. A player who provokes, bites or starts eating the
/// creature takes it over, so the client nearest the action decides; the room hands it back to
/// the master when that client leaves.
///
/// What a copy believes of another client is checked: a provocation naming a cat that is gone
/// is ignored, a hit is credited only to a cat of the client that sent it and deals no more
/// than that cat's attack allows, and only the change from alive to dead pays.
class NetworkEnemy : public engine::Behaviour {
 public:
  // Message names on the creature's view.
  static constexpr const char* kProvoked = "Provoked";
  static constexpr const char* kAttack = "Attack";
  static constexpr const char* kBecomeSafe = "BecomeSafe";
  static constexpr const char* kEndAttack = "EndAttack";
  static constexpr const char* kApplyEnemyDamage = "ApplyEnemyDamage";
  static constexpr const char* kRemoveEnemy = "RemoveEnemy";
  static constexpr const char* kSetEnemyCanBeEaten = "SetEnemyCanBeEaten";

  static constexpr float kOwnershipDelay = 0.5f;   // game seconds for a transfer to arrive
  static constexpr float kRequestInterval = 0.5f;  // game seconds between two requests
  static constexpr float kPendingSeconds = 2.f;    // a hit or removal waits this long for ownership
  static constexpr float kStreamInterval = 0.1f;   // real seconds between beats of the stream
  // A creature that looks the same sends its last frame again after kFirstQuietInterval, then
  // after twice as long each time up to kQuietInterval: a lost last frame is mended soon, and
  // a creature at rest costs almost nothing. Late joiners read the room's stored frame.
  static constexpr float kFirstQuietInterval = 0.5f;  // real seconds
  static constexpr float kQuietInterval = 8.f;
  static constexpr float kFollowRate = 5.f;        // copies close this share of the gap a second
  static constexpr float kReconcileSeconds = 2.f;  // a stream that says dead for this long wins
  /// A single hit never deals more than the attacker's attack times this: the strongest spell.
  static constexpr int32_t kMostDamageFactor = 3;

  engine::Ref<Enemy> enemy;
  engine::Ref<EnemyActions> enemyActions;
  engine::Ref<NetworkView> view;
  engine::Vector3 realPosition;
  engine::Quaternion realRotation = engine::Quaternion::identity;
  /// Ownership requests this copy has sent (tests and the state dump).
  int32_t ownershipRequests = 0;
  /// Rewards this copy paid to the local player.
  int32_t rewardsPaid = 0;

  /// The most one hit by a cat of attack `attack` may deal.
  static int32_t DamageCap(int32_t attack);
  /// Every networked creature of `scene`, ascending by view index.
  static std::vector<NetworkEnemy*> All(engine::Scene& scene);
  /// The living ones as "Enemy_3#2001" (object name, view index), ascending by view index.
  static std::vector<std::string> LivingNames(engine::Scene& scene);

  /// The creation steps; the matchmaker calls it once the view is in place. A creature met
  /// mid-match (`state` from the room) starts where, and as, the room has it.
  void Setup(const net::ValueList* state);

  bool IsMine() const;
  int32_t ViewIndex() const;
  bool IsAlive() const;
  /// Asks the room for the creature unless this client has it; at most once per interval.
  void CheckAndRequestOwnership();
  /// The eat component's flag, decided by the owner.
  void SetCanBeEaten(bool canBeEaten);

  // What the room's messages do on this copy; `sender` is the actor the server vouches for.
  void Provoked(bool isForced, int32_t viewId);
  void ApplyEnemyDamage(int32_t damage, int32_t playerId, int32_t sender);
  void RemoveEnemy(bool isEaten);
  void SetEnemyCanBeEaten(bool canBeEaten);
  void ReadState(const net::ValueList& state);

  void Update() override;
  void OnDestroy() override;

 private:
  void RegisterMessages();
  void Subscribe();
  void OnProvoked(VelPlayer& player, bool isForced);
  void OnAttack();
  void OnApplyDamage(int32_t damage, int32_t playerId);
  void OnRemove(bool isEaten);
  void OwnershipChanged(bool mine);
  void FlushPending();
  void WriteState();
  void ApplyPose(const CreaturePose& pose, bool snap);
  engine::Routine ProvokeSoon(engine::Ref<VelPlayer> player, bool isForced);
  engine::Routine SendCanBeEatenSoon(bool canBeEaten);
  void SendAll(const char* name, net::ValueList args = {});
  void SendDecided(const char* name, net::ValueList args);

  struct PendingHit {
    int32_t damage = 0;
    int32_t playerId = -1;
    float until = 0.f;
  };

  engine::Subscription provoked_, attack_, endAttack_, becomeSafe_, applyDamage_, remove_;
  engine::Subscription ownership_;
  std::vector<PendingHit> pendingHits_;
  std::optional<bool> pendingRemove_;
  float pendingRemoveUntil_ = 0.f;
  bool provokePending_ = false;
  bool setUp_ = false;
  bool hasStream_ = false;
  bool heldStill_ = false;  // this copy made the body kinematic to follow the stream
  float lastRequest_ = -1e9f;
  float lastAttackSent_ = -1e9f;
  float sinceFrame_ = 0.f;
  int64_t lastBeat_ = -1;
  float quietInterval_ = kFirstQuietInterval;
  float streamSaysDeadFor_ = 0.f;
  CreaturePose streamed_;
  CreaturePose lastSent_;
};

}  // namespace game
