/*
 * Decides which creature templates stand where and has the room client create them.
 * GenerateEnemies goes through its guards, asks Plan for a list, then instantiates each entry at
 * its spot's position. Plan only reads the scene and draws from the generator, so the room stays
 * untouched until that loop. The same two prefixes build template names and recognise creatures
 * already in the room.
 */
#include "game/online/network_enemy_generator.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/math/random.h"
#include "game/online/online_service.h"
#include "game/quests/surprise_object.h"

namespace game {

std::string NetworkEnemyGenerator::NormalTemplate(int32_t number) {
  return kNormalPrefix + std::to_string(number);
}

std::string NetworkEnemyGenerator::GiantTemplate(int32_t number) {
  return kGiantPrefix + std::to_string(number);
}

bool NetworkEnemyGenerator::IsCreatureTemplate(const std::string& name) {
  return name.starts_with(kNormalPrefix) || name.starts_with(kGiantPrefix);
}

std::vector<NetworkEnemyGenerator::Placement> NetworkEnemyGenerator::Plan(
    engine::Random& rng) const {
  std::vector<Placement> plan;
  // A null point is skipped without renumbering the rest: if only the second is set, i is 1 and
  // the plan gets Giant_2.
  for (size_t i = 0; i < giantSpawnPoints.size(); ++i) {
    if (auto* point = giantSpawnPoints[i].Get()) {
      plan.push_back({GiantTemplate(static_cast<int32_t>(i) + 1), point});
    }
  }
  engine::Transform* parent = normalSpots.Get();
  if (!parent || maxNormalEnemies < 1) return plan;
  const int32_t n = parent->childCount();
  // The half rounds down, so 7 children ask for 3 indexes and one child for none. Taken spots drop
  // out after the draw and are not replaced.
  for (int32_t index : SurpriseObjectController::GetRandomUniqueIndexes(n, n / 2, rng)) {
    engine::Transform* child = parent->GetChild(index);
    if (!child || child->gameObject().activeSelf()) continue;  // the spot is taken
    const int32_t kind = rng.Range(0, maxNormalEnemies);
    plan.push_back({NormalTemplate(kind + 1), child});
  }
  return plan;
}

int32_t NetworkEnemyGenerator::GenerateEnemies() {
  if (!OnlineService::HasClient()) return 0;
  net::RoomClient& client = OnlineService::Client();
  if (!client.IsMasterClient()) return 0;
  // One creature record is enough to stop, so a second call cannot double the creatures.
  for (net::ViewId id : client.Views()) {
    const net::ViewRecord* record = client.FindView(id);
    if (record && IsCreatureTemplate(record->templateName)) return 0;  // made already
  }
  int32_t made = 0;
  for (const Placement& place : Plan(engine::Runtime::Get().random())) {
    const engine::Vector3 at = place.spot->position();
    const net::ViewId id =
        client.InstantiateRoomObject(place.templateName, {at.x, at.y, at.z}, {}, 0, {});
    if (!id.IsValid()) {
      engine::Log::Warning("NetworkEnemyGenerator",
                           "the room has no place for \"" + place.templateName + "\"");
      continue;
    }
    ++made;
  }
  return made;
}

}  // namespace game
