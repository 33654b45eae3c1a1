/*
 * Turns the quest part of the world layout into scene objects: guarded pickups, task stones,
 * nymphs, characters, bonfires, cave fog, surprises, crates, cages and pots. BuildQuestWorld
 * registers two templates and then runs the Builder steps, which largely follow one pattern:
 * create an object, place it by the landscape's height, give it a collider and a model, then add a
 * game component and fill in its fields. Some steps look up what has to be in the scene already,
 * such as caves by name and family members by number. LinkBossTasks is a separate call, for when
 * both the task stones and the boss groups exist.
 */
#include "world/scenes/quest_world.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/kits/map_item.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/game_controller.h"
#include "game/core/scene_contract.h"
#include "game/creatures/enemy.h"
#include "game/creatures/enemy_boss.h"
#include "game/family/family_controller.h"
#include "game/family/family_member.h"
#include "game/quests/book.h"
#include "game/quests/chest.h"
#include "game/quests/nymph.h"
#include "game/quests/physical_props.h"
#include "game/quests/quest_characters.h"
#include "game/quests/rescue_area.h"
#include "game/quests/surprise_object.h"
#include "game/quests/task.h"
#include "world/audio/sound_bank.h"
#include "world/meshes/procedural_meshes.h"
#include "world/meshes/quest_models.h"
#include "world/scenes/game_play_scene.h"
#include "world/scenes/game_world.h"
#include "world/templates/creature_templates.h"

namespace world {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
namespace ids = quest_mesh_ids;

constexpr int kIgnoreRaycast = engine::Physics::kIgnoreRaycastLayer;
constexpr float kCageRadius = 4.f;  // world units round a caged family member

// The four variants of each kind, by type value.
constexpr Color kBookColours[] = {
    {0.95f, 0.55f, 0.15f}, {0.18f, 0.16f, 0.18f}, {0.2f, 0.4f, 0.9f}, {0.2f, 0.7f, 0.3f}};
constexpr Color kChestColours[] = {
    {0.8f, 0.25f, 0.2f}, {0.3f, 0.45f, 0.85f}, {0.65f, 0.45f, 0.25f}, {0.3f, 0.65f, 0.3f}};
constexpr Color kGemColours[] = {
    {0.95f, 0.15f, 0.2f}, {0.2f, 0.5f, 1.f}, {0.95f, 0.45f, 0.85f}, {0.2f, 0.9f, 0.4f}};
constexpr Color kPotionColours[] = {
    {0.95f, 0.2f, 0.2f}, {0.2f, 0.15f, 0.25f}, {0.25f, 0.5f, 1.f}, {0.25f, 0.85f, 0.35f}};
constexpr Color kKeyColours[] = {
    {1.f, 0.8f, 0.25f}, {0.8f, 0.82f, 0.85f}, {0.35f, 0.55f, 1.f}, {0.3f, 0.8f, 0.4f}};
constexpr std::string_view kOtherItemMeshes[] = {ids::kClaw, ids::kSeeds, ids::kCauldron,
                                                 ids::kFeather};

// The mask keeps the index within 0 to 3 whatever the layout holds, so type 5 picks entry 1 and
// the read stays inside the table.
Color Pick(const Color (&colours)[4], int type) { return colours[type & 3]; }

/// A renderer of `mesh`, tinted `tint`.
engine::MeshRenderer& Model(engine::GameObject& object, std::string_view mesh, Color tint) {
  auto& renderer = object.AddComponent<engine::MeshRenderer>();
  const MeshData* data = ProceduralMeshes::Find(mesh);
  // An unknown mesh name still yields a renderer, with default bounds, so building the object goes
  // on.
  renderer.SetMesh(std::string(mesh), data ? data->bounds() : engine::Bounds());
  // A fresh material on each call, so tinting or later recolouring one object leaves others with
  // the same mesh as they were.
  auto material = std::make_shared<engine::Material>(std::string(mesh));
  material->color = tint;
  renderer.SetSharedMaterial(std::move(material));
  return renderer;
}

engine::MapItem& Marker(engine::GameObject& object, const char* icon) {
  auto& item = object.AddComponent<engine::MapItem>();
  item.icon = icon;
  item.size = 15.f;
  item.showOffScreen = false;
  return item;
}

// Carries the three references the steps share and owns none of them, so it must not outlive the
// scene, world or session. It keeps no state between steps; they are linked only through what they
// leave in the scene and the session.
struct Builder {
  engine::Scene& scene;
  const GameWorld& world;
  game::GameController& session;

  // Layout positions are map points, so their y becomes world z and the height comes from the
  // landscape. Over ground at height 3, Ground({10, 20}, 0.6) gives (10, 3.6, 20).
  Vector3 Ground(Vector2 p, float lift = 0.f) const {
    return {p.x, world.landscape.Height(p.x, p.y) + lift, p.y};
  }

  /// A trigger tagged `tag` the cat walks into, with its model above it.
  engine::GameObject& Pickup(engine::Transform& parent, const std::string& name,
                             std::string_view tag, Vector2 at, std::string_view mesh, Color tint,
                             float lift = 0.6f) {
    engine::GameObject& item = scene.CreateObject(name, &parent);
    item.tag = std::string(tag);
    item.layer = kIgnoreRaycast;
    item.transform().SetPosition(Ground(at, lift));
    auto& box = item.AddComponent<engine::BoxCollider>();
    box.SetSize({1.8f, 2.4f, 1.8f});
    box.SetIsTrigger(true);
    Model(item, mesh, tint);
    return item;
  }

  // Builds one creature for each guard in the layout and returns references to their Enemy
  // components, for a quest component to hold. A creature that can't be built is left out, so the
  // list may be shorter than the layout's or empty.
  std::vector<engine::Ref<game::Enemy>> Guards(const std::vector<QuestLayout::Guard>& guards,
                                               engine::Transform& parent) {
    std::vector<engine::Ref<game::Enemy>> out;
    for (const QuestLayout::Guard& g : guards) {
      // Over water the surface counts as the ground, so a guard isn't started on the bed. The 2
      // units added below start it clear of either.
      const float ground =
          std::max(world.landscape.Height(g.position.x, g.position.y), kWaterLevel);
      engine::GameObject* creature =
          BuildCreature(scene, g.templatePath, {g.position.x, ground + 2.f, g.position.y}, true);
      if (!creature) continue;
      creature->transform().SetParent(&parent);
      out.emplace_back(creature->GetComponent<game::Enemy>());
    }
    return out;
  }

  void Items(engine::Transform& root) {
    int n = 0;
    for (const QuestLayout::Item& item : world.layout.quests.items) {
      // The counter runs across all kinds, so a gem of type 2 that comes third in the layout is
      // Gem_2_3 and no two items share a suffix. Reordering the layout's items therefore renames
      // their objects.
      const std::string suffix = std::to_string(item.type) + "_" + std::to_string(++n);
      switch (item.kind) {
        case QuestLayout::ItemKind::kBook: {
          engine::GameObject& o = Pickup(root, "Book_" + suffix, game::tags::kBook, item.position,
                                         ids::kBook, Pick(kBookColours, item.type));
          Marker(o, "MapIcon_Book");
          auto& book = o.AddComponent<game::Book>();
          // The layout's number is cast straight to the game's enum and also picks the colour, so
          // the layout, the enum and the colour table must keep the same order. The other kinds of
          // item work the same way.
          book.type = static_cast<game::BookType>(item.type);
          // Books and other magic items hold their guards themselves, whereas chests and gems hand
          // theirs to a placer.
          book.enemies = Guards(item.guards, root);
          break;
        }
        case QuestLayout::ItemKind::kOtherItem: {
          engine::GameObject& o =
              Pickup(root, "OtherMagicItem_" + suffix, game::tags::kOtherMagicItem, item.position,
                     kOtherItemMeshes[item.type & 3], Color::white);
          Marker(o, "MapIcon_MagicItem");
          auto& other = o.AddComponent<game::OtherMagicItem>();
          other.type = static_cast<game::OtherMagicItemType>(item.type);
          other.guardingEnemies = Guards(item.guards, root);
          break;
        }
        case QuestLayout::ItemKind::kChest: {
          engine::GameObject& o = Pickup(root, "Chest_" + suffix, game::tags::kChest, item.position,
                                         ids::kChest, Pick(kChestColours, item.type), 0.f);
          auto& chest = o.AddComponent<game::Chest>();
          chest.type = static_cast<game::ChestType>(item.type);
          // Chests and gems get the icon's name as a field of their component, so this step adds
          // no map marker to them as it does for books.
          chest.miniMapIcon = "MapIcon_Chest";
          chest.showAtStart = item.guards.empty();
          // Only a guarded chest needs a placer to tie it to its guards. The placer sits on its
          // own object beside the chest, not under it, so switching the chest off would not switch
          // the placer off too.
          if (!item.guards.empty()) {
            auto& placer = scene.CreateObject("ChestPlacer_" + suffix, &root)
                               .AddComponent<game::ChestPlacer>();
            placer.chest = &chest;
            placer.enemies = Guards(item.guards, root);
          }
          break;
        }
        case QuestLayout::ItemKind::kGem: {
          engine::GameObject& o = Pickup(root, "Gem_" + suffix, game::tags::kGem, item.position,
                                         ids::kGem, Pick(kGemColours, item.type), 1.f);
          auto& gem = o.AddComponent<game::Gem>();
          gem.type = static_cast<game::GemType>(item.type);
          gem.miniMapIcon = "MapIcon_Gem";
          // Unlike a chest, a gem gets a placer even when the layout gives it no guards; the
          // placer's list is then empty.
          auto& placer =
              scene.CreateObject("GemPlacer_" + suffix, &root).AddComponent<game::GemPlacer>();
          placer.gem = &gem;
          placer.enemies = Guards(item.guards, root);
          break;
        }
      }
    }
  }

  // Builds the stone shared by whole tasks and parts of tasks; the caller adds the Task component
  // and fills it in.
  engine::GameObject& TaskStone(engine::Transform& parent, const std::string& name, Vector2 at) {
    engine::GameObject& o = scene.CreateObject(name, &parent);
    o.layer = kIgnoreRaycast;
    o.transform().SetPosition(Ground(at));
    auto& box = o.AddComponent<engine::BoxCollider>();
    // Centred at half its height of 2.4, so the box stands on the ground instead of sinking
    // halfway into it.
    box.SetCenter({0.f, 1.2f, 0.f});
    box.SetSize({2.f, 2.4f, 2.f});
    box.SetIsTrigger(true);
    Model(o, ids::kTotem, Color::white);
    Marker(o, "MapIcon_Task");
    return o;
  }

  void Tasks(engine::Transform& root) {
    for (const QuestLayout::Task& t : world.layout.quests.tasks) {
      const std::string name = "Task_" + std::to_string(t.number);
      if (t.miniTasks.empty()) {
        // The mini task number is left at its default here. LinkBossTasks tells whole tasks from
        // parts by comparing that field with kWholeTask, so the default has to stay equal to it.
        auto& task = TaskStone(root, name, t.position).AddComponent<game::Task>();
        task.taskNumber = t.number;
        task.taskText = t.text;
        task.taskClip = SoundBankClip("Task");
        if (!t.boss.empty()) task.gameObject().SetActive(false);  // its boss reveals it
        continue;
      }
      // Parts count from 1: task 3 with two parts gives Task_3_1 and Task_3_2, both told that the
      // total is 2 and sharing number, text and clip. The task's own position isn't used in this
      // branch.
      int m = 0;
      for (Vector2 at : t.miniTasks) {
        ++m;
        auto& task = TaskStone(root, name + "_" + std::to_string(m), at).AddComponent<game::Task>();
        task.taskNumber = t.number;
        task.miniTaskNumber = m;
        task.maxMiniTasks = static_cast<int32_t>(t.miniTasks.size());
        task.taskText = t.text;
        task.taskClip = SoundBankClip("Task");
        task.hideObjectOnCompletion = true;
      }
    }
  }

  void Nymphs(engine::Transform& root) {
    int n = 0;
    for (const QuestLayout::Nymph& spec : world.layout.quests.nymphs) {
      // The points template uses the same builder, so placed nymphs and those made from the
      // template are put together alike. Only the name, position and gift are set here.
      engine::GameObject& o = BuildNymph(scene, &root);
      o.name = "Nymph_" + std::to_string(++n);
      o.transform().SetPosition(Ground(spec.position));
      auto* nymph = o.GetComponent<game::Nymph>();
      // The object BuildNymph placed in front of her. If it or its renderer is absent, the gift is
      // still set and only the change of look is skipped.
      engine::GameObject* held = nymph->pickingObj.Get();
      auto* heldModel = held ? held->GetComponent<engine::MeshRenderer>() : nullptr;
      switch (spec.gift) {
        // Leaves the held model alone, so she shows the potion in the first colour that BuildNymph
        // gave her.
        case QuestLayout::Gift::kPoints:
          nymph->pickUpType = game::Nymph::kPoints;
          nymph->freePoints = spec.points;
          break;
        case QuestLayout::Gift::kKey:
          nymph->pickUpType = game::Nymph::kKey;
          nymph->keyType = static_cast<game::KeyType>(spec.type);
          if (heldModel) {
            // The held object starts out as a potion, so a key needs its mesh replaced as well as
            // its colour. The lookup is dereferenced directly, which makes a known key mesh a
            // precondition.
            heldModel->SetMesh(std::string(ids::kKey), ProceduralMeshes::Find(ids::kKey)->bounds());
            heldModel->material().color = Pick(kKeyColours, spec.type);
          }
          break;
        case QuestLayout::Gift::kPotion:
          nymph->pickUpType = game::Nymph::kPotion;
          nymph->potionType = static_cast<game::PotionType>(spec.type);
          if (heldModel) heldModel->material().color = Pick(kPotionColours, spec.type);
          break;
      }
    }
  }

  void Characters(engine::Transform& root) {
    int n = 0;
    for (Vector2 at : world.layout.quests.wizards) {
      engine::GameObject& o = scene.CreateObject("Wizard_" + std::to_string(++n), &root);
      o.layer = game::layers::kProps;
      o.transform().SetPosition(Ground(at));
      // This box is not made a trigger, so a wizard is solid, while the wise creatures below get a
      // trigger sphere of radius 3 that can be walked into.
      auto& box = o.AddComponent<engine::BoxCollider>();
      box.SetCenter({0.f, 1.1f, 0.f});
      box.SetSize({1.f, 2.2f, 1.f});
      Model(o, ids::kWizard, Color::white);
      Marker(o, "MapIcon_Wizard");
      o.AddComponent<game::Wizard>();
    }
    // Restarts the count, so the wise creatures are numbered from 1 whatever the number of
    // wizards.
    n = 0;
    for (const QuestLayout::Wise& w : world.layout.quests.wiseCreatures) {
      engine::GameObject& o = scene.CreateObject("WiseCat_" + std::to_string(++n), &root);
      o.tag = std::string(game::tags::kWiseCat);
      o.layer = kIgnoreRaycast;
      o.transform().SetPosition(Ground(w.position));
      auto& reach = o.AddComponent<engine::SphereCollider>();
      reach.SetRadius(3.f);
      reach.SetIsTrigger(true);
      Model(o, ids::kOwl, Color::white);
      auto& wise = o.AddComponent<game::WiseObject>();
      wise.messages = w.tips;
      wise.icon = "MapIcon_Wise";
    }
  }

  void Bonfires(engine::Transform& root) {
    for (const WorldLayout::SpawnPoint& point : world.layout.spawnPoints) {
      // About 7.6 units from the spawn point. The trigger is only 3 units wide, so it doesn't
      // reach anyone standing on the spawn point itself.
      const Vector2 at = point.position + Vector2{7.f, 3.f};
      engine::GameObject& o =
          scene.CreateObject("QuestBonfire_" + std::to_string(point.number), &root);
      o.tag = std::string(game::tags::kBonfire);
      o.layer = kIgnoreRaycast;
      o.transform().SetPosition(Ground(at));
      auto& box = o.AddComponent<engine::BoxCollider>();
      box.SetCenter({0.f, 1.f, 0.f});
      box.SetSize({3.f, 2.f, 3.f});
      box.SetIsTrigger(true);
      // Unlit: a ring of stones round a pile of logs; the flames come with the fire object.
      for (int i = 0; i < 3; ++i) {
        engine::GameObject& log = scene.CreateObject("Log", &o.transform());
        log.transform().SetLocalPosition({0.f, 0.15f, 0.f});
        // The 90-degree roll lays the upright cylinder on its side, and the turns of 0, 60 and 120
        // degrees cross the three logs into a six-armed star.
        log.transform().SetLocalRotation(
            engine::Quaternion::Euler(0.f, 60.f * static_cast<float>(i), 90.f));
        log.transform().SetLocalScale({0.25f, 0.6f, 0.25f});
        Model(log, mesh_ids::kCylinder, {0.45f, 0.3f, 0.18f});
      }
      // The flames are a child of their own, handed to the component as fireObj, so they can be
      // switched without touching the logs.
      engine::GameObject& fire = scene.CreateObject("Fire", &o.transform());
      Model(fire, mesh_ids::kBonfire, Color::white);
      auto& bonfire = o.AddComponent<game::Bonfire>();
      bonfire.spawnPointNumber = point.number;
      bonfire.fireObj = &fire;
      bonfire.bonFireStartClip = SoundBankClip("Quest");
      bonfire.bonFireLoopClip = SoundBankClip("Cave_Ambience");
      bonfire.miniMapIcon = "MapIcon_Bonfire";
    }
  }

  void CaveFog() {
    // Finds caves by name, from Cave_1 up to the layout's count, so they must be built before this
    // step. A missing one is skipped and the rest still get their fog.
    for (size_t i = 1; i <= world.layout.caves.size(); ++i) {
      engine::GameObject* cave = scene.Find("Cave_" + std::to_string(i));
      if (!cave) continue;
      engine::GameObject& fog = scene.CreateObject("InnerFog", &cave->transform());
      // Set in the cave's own space, so the fog turns with the cave. Negative z runs inward from
      // the mouth, which puts its centre 7 units in.
      fog.transform().SetLocalPosition({0.f, 2.2f, -7.f});
      fog.transform().SetLocalScale({7.5f, 4.f, 12.f});
      Model(fog, ids::kFog, {0.6f, 0.6f, 0.65f, 0.35f});
      auto& area = cave->AddComponent<game::CaveArea>();
      area.innerFogEffects.emplace_back(&fog);
      for (const char* name : {"CaveEnter", "CaveExit"}) {
        if (engine::Transform* side = cave->transform().Find(name)) {
          auto& fogSwitch = side->gameObject().AddComponent<game::CaveFogSwitch>();
          fogSwitch.cave = &area;
          // Both switches point to the same area and differ only in this flag. The string_view
          // makes this a comparison of text; comparing the bare pointers would not be reliable.
          fogSwitch.inside = std::string_view(name) == "CaveEnter";
        }
      }
    }
  }

  void Surprises() {
    // Has no parent, so the controller and its spots stand apart from the Quests root that holds
    // most of the other steps' objects.
    engine::GameObject& root = scene.CreateObject("SurpriseObjectController");
    auto& controller = root.AddComponent<game::SurpriseObjectController>();
    int n = 0;
    for (Vector2 at : world.layout.quests.surpriseSpots) {
      engine::GameObject& spot = BuildSurpriseSpot(scene, &root.transform());
      spot.name = "Surprise_" + std::to_string(++n);
      spot.transform().SetPosition(Ground(at, 4.f));
      // Each spot starts switched off, 4 units above the ground. As a child of the controller's
      // object it can still be reached from there.
      spot.SetActive(false);
    }
    // Refers to the template by name, which BuildQuestWorld registers before this step runs.
    controller.surpriseObjTemplate = engine::Template{kSurpriseTemplate};
    using T = game::SurpriseItemType;
    // One entry for each listed type. Just two need more than the type: free points names a nymph
    // template and a value of 500, and the giant enemy names the two creatures it can draw on.
    for (T type : {T::kFillHunger, T::kFillWater, T::kDepleteHunger, T::kDepleteWater,
                   T::kFreePoints, T::kEnemyGiant, T::kMagicFireball, T::kMagicIceball,
                   T::kMagicInvincibility, T::kMagicThunderbolt}) {
      game::SurpriseData data(type);
      if (type == T::kFreePoints) {
        data.nymph = engine::Template{kPointsNymphTemplate};
        data.val = 500;
      }
      if (type == T::kEnemyGiant) {
        data.enemies = {engine::Template{std::string(game::templates::kBear)},
                        engine::Template{std::string(game::templates::kBuffalo)}};
      }
      controller.surprisesData.push_back(data);
    }
    // A controller the session already has is kept; this one only fills an empty slot.
    if (!session.surpriseObjectController.Get()) session.surpriseObjectController = &controller;
  }

  void PropStacks(engine::Transform& root) {
    int n = 0;
    for (Vector2 at : world.layout.quests.propStacks) {
      engine::GameObject& stack = scene.CreateObject("PropStack_" + std::to_string(++n), &root);
      const Vector3 base = Ground(at);
      stack.transform().SetPosition(base);
      // A pyramid of crates, three, two, one; each falls on its own and goes back on its own.
      int k = 0;
      for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < 3 - row; ++i) {
          engine::GameObject& crate =
              scene.CreateObject("Crate_" + std::to_string(++k), &stack.transform());
          crate.layer = game::layers::kProps;
          // Centres each row on the stack: x is -1.05, 0 and 1.05 in the bottom row, -0.525 and
          // 0.525 in the middle and 0 on top. The step is slightly more than the row height of 1,
          // which leaves slim gaps between the crates.
          const float x = (static_cast<float>(i) - (2.f - static_cast<float>(row)) * 0.5f) * 1.05f;
          crate.transform().SetPosition(base + Vector3{x, 0.5f + static_cast<float>(row), 0.f});
          crate.AddComponent<engine::BoxCollider>();
          // Each crate has its own body, waking component and sound, so one can be knocked away
          // without the stack acting as a single object.
          auto& body = crate.AddComponent<engine::Rigidbody>();
          body.SetMass(4.f);
          Model(crate, ids::kCrate, Color::white);
          auto& wake = crate.AddComponent<game::WakeOnTouch>();
          wake.activateChildren = false;
          wake.resetPlacement = true;
          wake.playerPushPower = 20.f;
          auto& bump = crate.AddComponent<engine::AudioSource>();
          bump.clip = SoundBankClip("Log_Touch");
          bump.spatialBlend = 1.f;
          bump.maxDistance = 40.f;
          crate.AddComponent<game::PlaySoundOnHit>();
        }
      }
    }
  }

  void Rescues(engine::Transform& root) {
    for (const QuestLayout::Rescue& rescue : world.layout.quests.rescues) {
      game::FamilyMember* member = nullptr;
      // Goes through the whole list without stopping, so if two members shared a number the last
      // one found would be used.
      for (game::FamilyMember* m : scene.FindObjectsOfType<game::FamilyMember>(true)) {
        if (m->familyNumber == rescue.familyNumber) member = m;
      }
      if (!member) continue;  // the layout's check keeps this from happening
      const std::string n = std::to_string(rescue.familyNumber);
      // The cage goes wherever the member stands at this moment, so family members must be built
      // and placed before this step.
      const Vector3 at = member->transform().position();
      engine::GameObject& o = scene.CreateObject("RescueArea_" + n, &root);
      o.layer = kIgnoreRaycast;
      o.transform().SetPosition(at);
      // Wider than the shield, so the cat standing at the shield when it falls is already in.
      auto& cage = o.AddComponent<engine::SphereCollider>();
      // A radius of 5.5 against the shield's 4, a margin of 1.5 all round.
      cage.SetRadius(kCageRadius + 1.5f);
      cage.SetIsTrigger(true);
      engine::GameObject& shield = scene.CreateObject("Shield", &o.transform());
      shield.layer = game::layers::kProps;
      // Left solid, unlike the trigger around it, and placed on the shield object so that
      // switching the shield off removes the barrier, bars and lid together.
      shield.AddComponent<engine::SphereCollider>().SetRadius(kCageRadius);
      // Bars of light-blue steel under a flat lid; the member shows between them. The sphere
      // above keeps everyone out until the shield goes.
      constexpr Color kSteel{0.55f, 0.75f, 0.95f};
      constexpr int kBars = 16;
      // The bars stand at 3.4, inside the solid sphere of 4, so whoever is stopped by the sphere
      // is still 0.6 short of them.
      constexpr float kBarRadius = kCageRadius - 0.6f;
      for (int i = 0; i < kBars; ++i) {
        // Sixteen bars are 22.5 degrees apart, which at a radius of 3.4 leaves about 1.3 units
        // from one bar's middle to the next.
        const float a = 6.2831853f * static_cast<float>(i) / kBars;
        engine::GameObject& bar = scene.CreateObject("Bar", &shield.transform());
        bar.transform().SetLocalPosition(
            {kBarRadius * std::cos(a), 1.3f, kBarRadius * std::sin(a)});
        bar.transform().SetLocalScale({0.16f, 1.3f, 0.16f});
        Model(bar, mesh_ids::kCylinder, kSteel);
      }
      engine::GameObject& lid = scene.CreateObject("Lid", &shield.transform());
      lid.transform().SetLocalPosition({0.f, 2.6f, 0.f});
      // 2 * 3.4 + 0.3 makes the lid 7.1 across. The ring with its bars' thickness is 6.96 across,
      // so the lid just covers their tops.
      lid.transform().SetLocalScale({2.f * kBarRadius + 0.3f, 0.08f, 2.f * kBarRadius + 0.3f});
      Model(lid, mesh_ids::kCylinder, kSteel);
      Marker(o, "MapIcon_Rescue");
      auto& area = o.AddComponent<game::RescueArea>();
      area.shield = &shield;
      area.memberToRescue = member;
      area.enemies = Guards(rescue.guards, root);
      // Captures nothing, so it stays valid after this loop's variables are gone. The family
      // controller is looked up when the rescue happens and needn't exist while the world is
      // built; without one, no member is unlocked.
      area.onRescue = [](game::FamilyMember& freed) {
        if (game::FamilyController* family = game::FamilyController::Shared()) {
          family->UnlockFamilyMember(freed.familyNumber);
        }
      };
    }
  }

  void CutSceneCamera() {
    // A camera the session already has is kept, and no second one is created.
    if (session.cutSceneCamera.Get()) return;
    engine::GameObject& o = scene.CreateObject("CutSceneCamera");
    auto& camera = o.AddComponent<engine::Camera>();
    camera.depth = 1.f;  // over the main camera while a shot runs
    o.SetActive(false);
    session.cutSceneCamera = &camera;
  }
};

}  // namespace

// Serves both the spots placed by the layout and the surprise template, which passes a null
// parent. Position, name and active state are left to the caller.
engine::GameObject& BuildSurpriseSpot(engine::Scene& scene, engine::Transform* parent) {
  engine::GameObject& spot = scene.CreateObject("Surprise", parent);
  spot.tag = std::string(game::tags::kSurpriseObject);
  spot.layer = kIgnoreRaycast;
  auto& box = spot.AddComponent<engine::BoxCollider>();
  box.SetSize({1.5f, 1.5f, 1.5f});
  box.SetIsTrigger(true);
  Model(spot, ids::kQuestionMark, Color::white);
  Marker(spot, "MapIcon_Surprise");
  spot.AddComponent<game::SurpriseObject>();
  return spot;
}

engine::GameObject& BuildBreakable(engine::Scene& scene, engine::Transform* parent,
                                   engine::Vector3 at) {
  engine::GameObject& pot = scene.CreateObject("Breakable", parent);
  pot.layer = game::layers::kProps;
  pot.transform().SetPosition(at);
  auto& box = pot.AddComponent<engine::BoxCollider>();
  box.SetCenter({0.f, 0.5f, 0.f});
  box.SetSize({0.9f, 1.f, 0.9f});
  auto& body = pot.AddComponent<engine::Rigidbody>();
  body.SetMass(3.f);
  body.SetIsKinematic(true);  // it stands until it breaks
  constexpr Color kClay{0.72f, 0.38f, 0.22f};
  // Belly and neck hang under one object, so the breakable component needs a single reference for
  // the intact pot while the shards stay separate from it.
  engine::GameObject& whole = scene.CreateObject("Whole", &pot.transform());
  engine::GameObject& belly = scene.CreateObject("Belly", &whole.transform());
  belly.transform().SetLocalPosition({0.f, 0.45f, 0.f});
  belly.transform().SetLocalScale({0.85f, 0.9f, 0.85f});
  Model(belly, mesh_ids::kSphere, kClay);
  engine::GameObject& neck = scene.CreateObject("Neck", &whole.transform());
  neck.transform().SetLocalPosition({0.f, 0.92f, 0.f});
  neck.transform().SetLocalScale({0.4f, 0.1f, 0.4f});
  Model(neck, mesh_ids::kCylinder, {0.62f, 0.32f, 0.19f});
  auto& breakable = pot.AddComponent<game::Breakable>();
  breakable.whole = &whole;
  // Shards round the belly, at two heights; they lie hidden until the pot breaks.
  constexpr int kShards = 8;
  for (int i = 0; i < kShards; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kShards;
    engine::GameObject& shard = scene.CreateObject("Shard", &pot.transform());
    shard.layer = game::layers::kProps;
    // Shards stand 45 degrees apart on a ring of 0.3, even ones at a height of 0.25 and odd ones
    // at 0.7, so neighbours alternate between low and high.
    shard.transform().SetLocalPosition(
        {0.3f * std::cos(a), (i % 2) ? 0.7f : 0.25f, 0.3f * std::sin(a)});
    // Gives each shard a different tilt, such as 90 and 135 degrees for shard 3, so they don't all
    // lie alike.
    shard.transform().SetLocalRotation(engine::Quaternion::Euler(30.f * i, 45.f * i, 0.f));
    shard.transform().SetLocalScale({0.32f, 0.08f, 0.26f});
    shard.AddComponent<engine::BoxCollider>();
    shard.AddComponent<engine::Rigidbody>().SetMass(0.2f);
    Model(shard, mesh_ids::kBox, kClay);
    shard.AddComponent<game::BreakableFragment>();
    // The shards sit inside the pot's own box, so their colliders and bodies would overlap it if
    // they were active while the pot is whole.
    shard.SetActive(false);
    breakable.fragments.emplace_back(&shard);
  }
  auto& crack = pot.AddComponent<engine::AudioSource>();
  crack.clip = SoundBankClip("Log_Touch");
  crack.spatialBlend = 1.f;
  crack.maxDistance = 40.f;
  return pot;
}

// Makes a solid nymph with an animated model and a held object in front of her. The gift fields
// are left at their defaults, and a placed nymph has them set afterwards by the Nymphs step.
engine::GameObject& BuildNymph(engine::Scene& scene, engine::Transform* parent) {
  engine::GameObject& o = scene.CreateObject("Nymph", parent);
  o.tag = std::string(game::tags::kNymph);
  o.layer = game::layers::kProps;
  auto& box = o.AddComponent<engine::BoxCollider>();
  box.SetCenter({0.f, 0.9f, 0.f});
  box.SetSize({1.f, 1.8f, 1.f});
  engine::GameObject& model = scene.CreateObject("Model", &o.transform());
  Model(model, ids::kNymph, Color::white);
  auto& animator = model.AddComponent<engine::Animator>();
  engine::AnimatorController c;
  c.name = "Nymph";
  c.states = {{"Idle", 2.f, true}, {"BlowPetals", 1.5f}, {"Fly", 1.f, true}};
  // The trigger shares its name with the state it leads to. The transition below refers to it by
  // that text, so renaming one means renaming the other.
  c.parameters.push_back(engine::AnimatorParameter::Trigger("BlowPetals"));
  c.transitions.push_back(
      {"", "BlowPetals", {{"BlowPetals", engine::AnimatorConditionMode::kIf, 0.f}}});
  // Lists no conditions, so the move to Fly depends on time alone and follows the petals without a
  // second trigger.
  c.transitions.push_back({"BlowPetals", "Fly", {}, true, 1.f});
  // At 0.95 the event comes before the exit at 1, while BlowPetals is still the current state.
  // Moved to the very end, it could be lost in the change to Fly.
  c.events.push_back(
      {"BlowPetals", 0.95f, std::string(game::NymphModel::kBlowPetalsCompleteEvent)});
  c.defaultState = "Idle";
  // The controller is moved from here, so its states, transitions and events must be complete by
  // this line and c must not be used after it.
  animator.SetController(std::move(c));
  engine::GameObject& held = scene.CreateObject("PickingObj", &o.transform());
  held.transform().SetLocalPosition({0.f, 1.2f, 0.45f});
  Model(held, ids::kPotion, Pick(kPotionColours, 0));
  Marker(o, "MapIcon_Nymph");
  auto& nymph = o.AddComponent<game::Nymph>();
  // The Nymphs step reads this reference back to swap the held potion for a key or another colour.
  nymph.pickingObj = &held;
  return o;
}

// Expects the landscape, caves and family members to be in place, because the fog and rescue steps
// look them up in the scene. A step that finds nothing to work on skips it without reporting.
void BuildQuestWorld(engine::Scene& scene, const GameWorld& world, game::GameController& session) {
  // Both templates are registered ahead of the Surprises step that names them. The callbacks
  // capture nothing and take the scene as an argument, so they remain usable after this function
  // returns.
  engine::Templates::Register(kPointsNymphTemplate, [](engine::Scene& s) -> engine::GameObject& {
    return BuildNymph(s, nullptr);
  });
  engine::Templates::Register(kSurpriseTemplate, [](engine::Scene& s) -> engine::GameObject& {
    return BuildSurpriseSpot(s, nullptr);
  });
  Builder b{scene, world, session};
  engine::GameObject& root = scene.CreateObject("Quests");
  b.CutSceneCamera();
  b.Items(root.transform());
  b.Tasks(root.transform());
  b.Nymphs(root.transform());
  b.Characters(root.transform());
  b.Bonfires(root.transform());
  b.CaveFog();
  b.Surprises();
  b.PropStacks(root.transform());
  b.Rescues(root.transform());
  int n = 0;
  for (Vector2 at : world.layout.quests.breakables) {
    // The builder calls each pot Breakable; the name is replaced here so that each pot from the
    // layout has its own number.
    BuildBreakable(scene, &root.transform(), b.Ground(at)).name =
        "Breakable_" + std::to_string(++n);
  }
}

// Gives each boss the whole-task stone it guards, matching the stone by task number and the boss
// by its group's name. If either isn't found, that task is passed over and the rest are still
// linked.
void LinkBossTasks(engine::Scene& scene, const GameWorld& world) {
  // Asks for inactive objects too: the Tasks step switched off the stones that have a boss, and a
  // search of active ones would miss exactly those.
  const std::vector<game::Task*> tasks = scene.FindObjectsOfType<game::Task>(true);
  for (const QuestLayout::Task& t : world.layout.quests.tasks) {
    if (t.boss.empty()) continue;
    const auto task = std::find_if(tasks.begin(), tasks.end(), [&](const game::Task* k) {
      return k->taskNumber == t.number && k->miniTaskNumber == game::Task::kWholeTask;
    });
    engine::GameObject* group = scene.Find("BossGroup_" + t.boss);
    // The group is null-checked before the search and the boss after it, so a task whose group
    // isn't in the scene leaves its stone as it was.
    auto* boss = group ? group->GetComponentInChildren<game::EnemyBoss>(true) : nullptr;
    if (task == tasks.end() || !boss) continue;
    boss->task = *task;
    // Beaten in an earlier session, its group is gone for good: what it guarded lies open.
    if (boss->IsRecordedDefeated()) (*task)->Activate();
  }
}

}  // namespace world
