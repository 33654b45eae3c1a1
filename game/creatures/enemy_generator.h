#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/templates.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/physics/layer_mask.h"
#include "game/core/constants.h"

namespace engine {
class Transform;
}

namespace game {

class Enemy;

/// One kind of creature the spawner may place: its template and how many instances of it the
/// pool holds, which is also its weight in the random choice of kind.
struct EnemyData {
  engine::Template enemyTemplate;
  int32_t maxCount = 0;
  /// The template's creature kind; learned when the pool is built.
  Constants::EnemyType type = Constants::kEnemyNone;
};

/// The creature spawner of the single-player world. `Init` builds a pool of dormant creatures
/// from the weighted template lists; every 30 s a small group of them is dropped around the
/// player until the live count reaches the budget. A pooled creature is used at most once.
class EnemyGenerator : public engine::Behaviour {
 public:
  static constexpr float kPlacementInterval = 30.f;
  /// Height a placed creature is dropped from before its ground ray stands it on the surface.
  static constexpr float kDropHeight = 200.f;
  static constexpr float kDistanceScale = 2.5f;
  /// Uniform integer ranges [min, maxExclusive).
  static constexpr int kDistanceJitterMin = 5;
  static constexpr int kDistanceJitterEnd = 20;
  static constexpr int kGroupOffsetMin = 35;
  static constexpr int kGroupOffsetEnd = 70;

  /// Parent of every pooled creature; moved to the top of the scene at `Init`.
  engine::Ref<engine::Transform> enemyPool;
  std::vector<EnemyData> enemiesData;
  std::vector<EnemyData> caveEnemiesData;
  /// Appended to both lists when random bosses are allowed.
  std::vector<EnemyData> bossEnemyData;
  /// Base of the placement distance.
  float placementDifference = 10.f;
  /// Layers the ground ray of a placed creature may land on.
  engine::LayerMask enemyPlacementLayer = engine::LayerMask(~0);
  /// Live-count budget: the pool sizes of both lists together.
  int32_t maxEnemies = 0;
  /// The pool and every creature that registered itself, hand-placed ones included.
  std::vector<engine::Ref<Enemy>> enemyList;

  /// Builds the pool and starts the placement rounds.
  void Init();
  void PlaceRegularEnemies() { PlaceEnemies(false, -1); }
  /// One placement round. `maxEnemiesToPlace` -1 lets the free budget decide the group size.
  void PlaceEnemies(bool areInitialOnes, int32_t maxEnemiesToPlace);
  /// Restarts the rounds: every `time` seconds, the first after `time`.
  void SetEnemyPlacementInterval(float time);
  void SetEnemyPlacementForLand() { SetEnemyPlacementInterval(kPlacementInterval); }
  void SetEnemyPlacementForWater() { SetEnemyPlacementInterval(kPlacementInterval); }
  /// Game over: no more placement rounds.
  void StopGeneration() { CancelInvoke(); }

  /// Allows or suspends placements; the timer keeps running.
  void CanPlaceEnemies(bool can) { canPlaceEnemies_ = can; }
  /// New placements draw from the cave list while true.
  void IsInCave(bool inCave) { isInCave_ = inCave; }
  bool canPlaceEnemies() const { return canPlaceEnemies_; }
  bool isInCave() const { return isInCave_; }

  /// A hand-placed creature joins the list (once).
  void AddEnemy(Enemy& enemy);
  /// Drops `enemy` (or a pooled one when null) at `dir` around the player, shifted by
  /// `addVector` (x, z). True when it was placed and now counts as live.
  bool AddEnemy(engine::Vector3 dir, bool areInitialOnes, engine::Vector2 addVector, Enemy* enemy);
  /// A creature left play. Only a creature this spawner placed counts off, and only once. A
  /// companion creature also leaves the list and the world.
  void ReduceEnemies(engine::Behaviour& enemy);
  /// Listed creatures that are chasing, attacking or turning, in list order.
  std::vector<Enemy*> GetProvokedEnemies() const;

  /// The first free pooled creature of a drawn kind, trying up to three kinds; null if none.
  Enemy* GetEnemyToAdd();
  /// A kind drawn by weight from the current list, different from `oldType`; kEnemyNone when
  /// three draws find none.
  Constants::EnemyType GetEnemyTypeToAdd(Constants::EnemyType oldType);

  /// Creatures placed by this spawner and not yet gone from play.
  int32_t TotalEnemies() const { return static_cast<int32_t>(live_.size()); }
  bool IsLive(const Enemy& enemy) const;

  void OnDestroy() override { CancelInvoke(); }

 private:
  int32_t Budget() const;
  /// Counts off live creatures that left play without telling: destroyed, eaten and gone, or a
  /// silent death (the world's edge, the distance check) no camera sees.
  void ForgetGoneCreatures();

  bool canPlaceEnemies_ = false;
  bool isInCave_ = false;
  std::vector<engine::Ref<Enemy>> live_;
};

}  // namespace game
