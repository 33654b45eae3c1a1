/*
 * Turns single-player creatures into the numbered creatures of online rooms. Two fixed lists say
 * which base kind stands behind each number and how far its size and values are multiplied.
 * Registration walks both lists and binds each entry to a builder, which makes the base creature,
 * scales it and adds the networked component pointing at its Enemy.
 */
#include "world/templates/network_creature_templates.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy.h"
#include "game/online/network_enemy.h"
#include "game/online/network_enemy_generator.h"
#include "world/templates/creature_templates.h"

namespace world {
namespace {

// Rounds to the nearest whole number, halves away from zero: 25 at 2.5 is 62.5 and becomes 63.
int32_t Scaled(int32_t value, float mult) {
  return static_cast<int32_t>(std::lround(static_cast<float>(value) * mult));
}

engine::GameObject& Build(engine::Scene& scene, const NetworkCreatureKind& kind,
                          const std::string& name) {
  engine::GameObject* built = BuildCreature(scene, kind.basePath, {}, /*handPlaced=*/false);
  if (!built) {
    // Unreachable with the lists below; an empty object makes the matchmaker say so.
    engine::Log::Error("NetworkCreatureTemplates", "no base creature for " + name);
    return scene.CreateObject(name);
  }
  engine::GameObject& root = *built;
  // Replaces the base kind's name, so the object is called by its room number, such as "Enemy_1".
  root.name = name;
  if (kind.scale != 1.f) {
    root.transform().SetLocalScale({kind.scale, kind.scale, kind.scale});
    // Mass grows with volume, the cube of the scale: at 2.4 a body weighs about 13.8 times as
    // much.
    if (auto* body = root.GetComponent<engine::Rigidbody>()) {
      body->SetMass(body->mass() * kind.scale * kind.scale * kind.scale);
    }
  }
  auto* enemy = root.GetComponent<game::Enemy>();
  enemy->maxHealth = Scaled(enemy->maxHealth, kind.health);
  enemy->damageValue = Scaled(enemy->damageValue, kind.damage);
  enemy->rewardValue = Scaled(enemy->rewardValue, kind.reward);
  // Only enlarged kinds get the boss icon; the others keep the one from their base creature.
  if (kind.scale > 1.f) enemy->icon = "MapIcon_Boss";
  auto& networked = root.AddComponent<game::NetworkEnemy>();
  networked.enemy = enemy;
  return root;
}

}  // namespace

const std::vector<NetworkCreatureKind>& NormalNetworkCreatures() {
  namespace t = game::templates;
  // The position in the list is the creature's number, rabbit 1 to cougar 8, so reordering changes
  // what each template name builds.
  static const std::vector<NetworkCreatureKind> kinds = {
      {t::kRabbit}, {t::kFawn}, {t::kWolf},    {t::kBear},
      {t::kStag},   {t::kGoat}, {t::kBuffalo}, {t::kCougar},
  };
  return kinds;
}

const std::vector<NetworkCreatureKind>& GiantNetworkCreatures() {
  namespace t = game::templates;
  // Values after the path are scale, health, damage and reward: the first giant is a bear 2.4
  // times as large with 6 times the health.
  static const std::vector<NetworkCreatureKind> kinds = {
      {t::kBear, 2.4f, 6.f, 2.f, 6.f},
      {t::kWolf, 2.6f, 8.f, 2.5f, 6.f},
  };
  return kinds;
}

void RegisterNetworkCreatureTemplates() {
  const auto add = [](const std::vector<NetworkCreatureKind>& kinds, auto templateName) {
    for (size_t i = 0; i < kinds.size(); ++i) {
      // The builder keeps this pointer after registration ends, which works because both lists are
      // function statics that are not changed once made.
      const NetworkCreatureKind* kind = &kinds[i];
      const std::string path = templateName(static_cast<int32_t>(i) + 1);
      // Keeps what follows the first slash: "GiantBosses/Giant_1" gives "Giant_1". Without a
      // slash, npos + 1 wraps to 0 and the whole path is kept.
      const std::string name = path.substr(path.find('/') + 1);
      engine::Templates::Register(path, [kind, name](engine::Scene& scene) -> engine::GameObject& {
        return Build(scene, *kind, name);
      });
    }
  };
  add(NormalNetworkCreatures(), game::NetworkEnemyGenerator::NormalTemplate);
  add(GiantNetworkCreatures(), game::NetworkEnemyGenerator::GiantTemplate);
}

}  // namespace world
