#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/templates.h"
#include "engine/math/vector3.h"

namespace engine {
class Random;
class Transform;
}  // namespace engine

namespace game {

class VelPlayer;

enum SurpriseItemType : int32_t {
  kFillHunger = 0,
  kFillWater = 1,
  kDepleteHunger = 2,
  kDepleteWater = 3,
  kFreePoints = 4,
  kEnemyGiant = 5,
  kMagicFireball = 6,
  kMagicIceball = 7,
  kMagicInvincibility = 8,
  kMagicThunderbolt = 9,
};

/// One possible content of a surprise.
struct SurpriseData {
  SurpriseItemType type = kFillHunger;
  std::vector<engine::Template> enemies;  // for kEnemyGiant: one is picked
  engine::Template nymph;                 // for kFreePoints
  int32_t val = 0;                        // the points the nymph gives

  SurpriseData() = default;
  explicit SurpriseData(SurpriseItemType t) : type(t) {}
};

/// A question-mark pick-up with a content drawn when the session starts. Touching it applies
/// the content once; the object itself stays where it is.
class SurpriseObject : public engine::Behaviour {
 public:
  bool isCollected = false;
  std::optional<SurpriseData> data;

  /// Sets the content and activates the object, which then rests on the ground below it.
  void Init(const SurpriseData& content);
  void Collect();

  void OnEnable() override;
};

/// Fills half of its child spots with surprises when a single-player session starts; online it
/// drops two magic surprises near the player.
class SurpriseObjectController : public engine::Behaviour {
 public:
  engine::Template surpriseObjTemplate;
  std::vector<SurpriseData> surprisesData;

  /// `maxArrayCount` distinct numbers in 0..maxRandomNumber-1, in draw order; never more than
  /// there are numbers.
  static std::vector<int32_t> GetRandomUniqueIndexes(int32_t maxRandomNumber,
                                                     int32_t maxArrayCount);
  static std::vector<int32_t> GetRandomUniqueIndexes(int32_t maxRandomNumber, int32_t maxArrayCount,
                                                     engine::Random& rng);

  void Init();
  void SetupStartingMagicItem(VelPlayer& player);
  static void AssignRandomMagicItem(SurpriseObject& obj);
};

}  // namespace game
