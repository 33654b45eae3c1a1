/*
 * Keeps a pool of dormant creatures and drops them around the player in timed rounds. Init fills
 * the pool from the weighted lists and starts the timer; each round first drops gone creatures
 * from live_, compares what remains with the budget, and places a small group through AddEnemy.
 * The kind is drawn by weight, then a free creature of that kind is looked up in enemyList. That
 * list holds the pool and the hand-placed creatures, while live_ holds just those placed here and
 * still in play, so ReduceEnemies has to treat the two separately.
 */
#include "game/creatures/enemy_generator.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/math/random.h"
#include "game/core/controller.h"
#include "game/core/game_controller.h"
#include "game/creatures/enemy.h"
#include "game/player/vel_player.h"

namespace game {
namespace {

constexpr int32_t kBigGroupMin = 3;      // group sizes 3..5 once there is room for them
constexpr int32_t kBigGroupEnd = 6;      // exclusive
constexpr int32_t kRoomForBigGroup = 6;  // free slots
constexpr int kTypeAttempts = 3;
constexpr int kKindsTried = 3;

// A negative count weighs nothing. GetEnemyTypeToAdd clamps the same way, and the two must agree,
// or a draw below this sum could run past the end of the list.
int32_t Weight(const std::vector<EnemyData>& list) {
  int32_t sum = 0;
  for (const EnemyData& d : list) sum += std::max(0, d.maxCount);
  return sum;
}

bool Contains(const std::vector<engine::Ref<Enemy>>& list, const Enemy& enemy) {
  return std::any_of(list.begin(), list.end(),
                     [&](const engine::Ref<Enemy>& e) { return e.Get() == &enemy; });
}

}  // namespace

int32_t EnemyGenerator::Budget() const { return Weight(enemiesData) + Weight(caveEnemiesData); }

bool EnemyGenerator::IsLive(const Enemy& enemy) const { return Contains(live_, enemy); }

void EnemyGenerator::Init() {
  canPlaceEnemies_ = true;
  // Appended before the budget and the pool loop, so bosses count in both. A boss entry with
  // maxCount 2 lands in two lists and adds 4 to the budget.
  if (Controller::CanAddRandomBosses()) {
    enemiesData.insert(enemiesData.end(), bossEnemyData.begin(), bossEnemyData.end());
    caveEnemiesData.insert(caveEnemiesData.end(), bossEnemyData.begin(), bossEnemyData.end());
  }
  if (!enemyPool) {
    enemyPool = &gameObject().scene().CreateObject("EnemyPool").transform();
  }
  enemyPool->SetParent(transform().root().parent());
  maxEnemies = Budget();
  live_.clear();
  // Hand-placed creatures that registered at their start stay listed, so the call button still
  // sees them chase the player; any earlier pool is let go.
  std::erase_if(enemyList,
                [](const engine::Ref<Enemy>& e) { return !e || !e->isColliderTriggerEnemy; });

  for (std::vector<EnemyData>* list : {&enemiesData, &caveEnemiesData}) {
    for (EnemyData& data : *list) {
      for (int32_t i = 0; i < data.maxCount; ++i) {
        engine::GameObject* object = engine::Instantiate(data.enemyTemplate);
        // The other instances of this entry would use the same template, so the loop moves on to
        // the next entry.
        if (!object) break;  // logged by Instantiate
        Enemy* enemy = object->GetComponent<Enemy>();
        if (!enemy) {
          engine::Log::Error("EnemyGenerator",
                             "template \"" + data.enemyTemplate.path + "\" has no creature");
          engine::Destroy(*object);
          break;
        }
        // The weighted draw returns this value and GetEnemyToAdd matches creatures against it, so
        // it has to be the kind the instance really has.
        data.type = enemy->type;
        enemy->Reset();
        enemy->EnableComponents(false, false);
        object->SetActive(false);
        enemyList.emplace_back(enemy);
        object->transform().SetParent(enemyPool.Get());
      }
    }
  }
  SetEnemyPlacementInterval(kPlacementInterval);
}

void EnemyGenerator::SetEnemyPlacementInterval(float time) {
  // Written as a negated comparison so that NaN is refused along with zero and negative times.
  if (!(time > 0.f)) {
    engine::Log::Error("EnemyGenerator", "the placement interval must be above zero; unchanged");
    return;
  }
  // Without this the earlier repeating call would go on beside the new one and rounds would come
  // too often.
  CancelInvoke("PlaceRegularEnemies");
  InvokeRepeating("PlaceRegularEnemies", time, time, [this] { PlaceRegularEnemies(); });
}

void EnemyGenerator::PlaceEnemies(bool areInitialOnes, int32_t maxEnemiesToPlace) {
  if (!canPlaceEnemies_) return;
  // Has to run before the free slots are counted, so that places left by gone creatures can be
  // filled in this same round.
  ForgetGoneCreatures();
  maxEnemies = Budget();
  const int32_t free = maxEnemies - TotalEnemies();
  if (free <= 0) return;
  engine::Random& random = engine::Runtime::Get().random();
  int32_t n = maxEnemiesToPlace;
  // With a budget of 10 and 3 live, 7 slots are free and -1 gives a group of 3 to 5. With 8 live
  // only 2 are free, and one creature is placed whatever was asked for.
  if (maxEnemiesToPlace == -1 && free >= kRoomForBigGroup) {
    n = random.Range(kBigGroupMin, kBigGroupEnd);
  } else if (free < kRoomForBigGroup) {
    n = 1;
  }
  // The upper bound is the size of kMembers, which is indexed by the loop below.
  n = std::clamp(n, 0, 5);

  struct Member {
    engine::Vector3 dir;
    float sx, sz;  // signs of the random offset
  };
  // Directions are in the player's own frame, so the first member lands behind the player and the
  // next two at the sides. The last two reuse the side directions and are told apart by a random
  // shift along the world axes.
  static constexpr std::array<Member, 5> kMembers{{
      {{0.f, 0.f, -1.f}, 0.f, 0.f},
      {{-1.f, 0.f, 0.f}, 0.f, 0.f},
      {{1.f, 0.f, 0.f}, 0.f, 0.f},
      {{1.f, 0.f, 0.f}, 1.f, -1.f},
      {{-1.f, 0.f, 0.f}, -1.f, -1.f},
  }};
  for (int32_t i = 0; i < n; ++i) {
    const Member& m = kMembers[static_cast<size_t>(i)];
    engine::Vector2 offset;
    if (m.sx != 0.f) {
      offset.x = m.sx * static_cast<float>(random.Range(kGroupOffsetMin, kGroupOffsetEnd));
      offset.y = m.sz * static_cast<float>(random.Range(kGroupOffsetMin, kGroupOffsetEnd));
    }
    AddEnemy(m.dir, areInitialOnes, offset, nullptr);
  }
}

bool EnemyGenerator::AddEnemy(engine::Vector3 dir, bool areInitialOnes, engine::Vector2 addVector,
                              Enemy* enemy) {
  GameController* session = GameController::SharedController();
  VelPlayer* player = session ? session->player.Get() : nullptr;
  if (!player) {
    engine::Log::Error("EnemyGenerator", "no player to place creatures around");
    return false;
  }
  if (!enemy) enemy = GetEnemyToAdd();
  if (!enemy) return false;
  engine::Random& random = engine::Runtime::Get().random();
  const int r1 = random.Range(kDistanceJitterMin, kDistanceJitterEnd);
  const int r2 = areInitialOnes ? random.Range(kDistanceJitterMin, kDistanceJitterEnd) : 0;
  // With the base of 10, a regular round rolls r1 from 5 to 19 and leaves r2 at 0, giving 15 to
  // 29, or 37.5 to 72.5 after scaling. Initial creatures subtract a second roll and so tend to
  // land nearer.
  const float distance = (placementDifference + static_cast<float>(r1 - r2)) * kDistanceScale;
  const engine::Vector3 p = player->transform().TransformPoint(dir * distance);

  // Activation and Init run creature code that may destroy the creature, so from here on it is
  // reached through a handle that is tested again after each of them.
  engine::Ref<Enemy> ref = enemy;
  engine::GameObject& object = enemy->gameObject();
  object.transform().SetPosition({p.x + addVector.x, kDropHeight, p.z + addVector.y});
  object.SetActive(true);
  if (ref) ref->Init();
  if (!ref) return false;
  if (ref->IsDead()) {
    // No ground below: the creature died where it hung. Nothing else would ever take the body
    // away, so it leaves the world here; it stays in the pool as used.
    ref->gameObject().SetActive(false);
    return false;
  }
  if (!IsLive(*ref)) live_.emplace_back(ref.Get());
  return true;
}

// Each redraw excludes just the kind tried last, so with kinds A and B the tries may run A, B, A.
// Hand-placed creatures share enemyList but are passed over, as they belong to their trigger.
Enemy* EnemyGenerator::GetEnemyToAdd() {
  Constants::EnemyType type = GetEnemyTypeToAdd(Constants::kEnemyNone);
  for (int kind = 0; kind < kKindsTried && type != Constants::kEnemyNone; ++kind) {
    for (const engine::Ref<Enemy>& ref : enemyList) {
      Enemy* e = ref.Get();
      if (e && e->IsFree() && e->type == type && !e->isColliderTriggerEnemy) return e;
    }
    if (kind + 1 < kKindsTried) type = GetEnemyTypeToAdd(type);
  }
  return nullptr;
}

Constants::EnemyType EnemyGenerator::GetEnemyTypeToAdd(Constants::EnemyType oldType) {
  const std::vector<EnemyData>& list = isInCave_ ? caveEnemiesData : enemiesData;
  const int32_t total = Weight(list);
  if (total <= 0) return Constants::kEnemyNone;
  engine::Random& random = engine::Runtime::Get().random();
  for (int attempt = 0; attempt < kTypeAttempts; ++attempt) {
    // With weights 3, 1 and 2 the total is 6. A roll of 3 is not below the first running sum of 3
    // but is below the next, 4, so the second entry wins; an entry of weight 0 can't be picked.
    const int32_t r = random.Range(0, total);
    int32_t sum = 0;
    Constants::EnemyType candidate = Constants::kEnemyNone;
    for (const EnemyData& data : list) {
      sum += std::max(0, data.maxCount);
      if (sum > r) {
        candidate = data.type;
        break;
      }
    }
    // The first call of a round passes kEnemyNone, so any real kind is accepted at once. A list
    // with a single kind fails all three redraws and ends the search.
    if (candidate != oldType) return candidate;
  }
  return Constants::kEnemyNone;
}

void EnemyGenerator::AddEnemy(Enemy& enemy) {
  if (!Contains(enemyList, enemy)) enemyList.emplace_back(&enemy);
}

void EnemyGenerator::ForgetGoneCreatures() {
  std::erase_if(live_, [](const engine::Ref<Enemy>& ref) {
    const Enemy* e = ref.Get();
    if (!e || e->State() == Constants::kEnemyEaten || !e->gameObject().activeInHierarchy()) {
      return true;
    }
    // A body still in view keeps its slot, so no replacement is placed for it until it is out of
    // sight.
    return e->State() == Constants::kEnemyDead && !e->IsVisible();
  });
}

void EnemyGenerator::ReduceEnemies(engine::Behaviour& behaviour) {
  auto* enemy = dynamic_cast<Enemy*>(&behaviour);
  if (!enemy) return;
  std::erase_if(live_, [&](const engine::Ref<Enemy>& e) { return e.Get() == enemy; });
  // An ordinary creature stops here and stays in enemyList, since the pool still owns it.
  if (enemy->extra == Constants::kExtraNone) return;
  auto it = std::find_if(enemyList.begin(), enemyList.end(),
                         [&](const engine::Ref<Enemy>& e) { return e.Get() == enemy; });
  if (it == enemyList.end()) return;
  enemyList.erase(it);
  // The whole creature goes: a carcass left without its creature would still offer a meal
  // that nothing can carry out.
  engine::Destroy(enemy->gameObject());
}

std::vector<Enemy*> EnemyGenerator::GetProvokedEnemies() const {
  std::vector<Enemy*> provoked;
  for (const engine::Ref<Enemy>& ref : enemyList) {
    if (Enemy* e = ref.Get(); e && e->IsProvoked()) provoked.push_back(e);
  }
  return provoked;
}

}  // namespace game
