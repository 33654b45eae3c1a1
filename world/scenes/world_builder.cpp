/*
 * Turns the layout and landscape of a GameWorld into scene objects with colliders, tags, layers
 * and meshes. Build runs one helper after another, and most of them gather their objects under a
 * named group. The layout is flat, so a helper takes x and z from a layout point and asks the
 * landscape for the height there. Spawn points are also handed back to the caller. Creatures come
 * through the separate PlaceCreatures call, because they are dropped from above and need the
 * terrain and water colliders that Build makes.
 */
#include "world/scenes/world_builder.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/kits/map_item.h"
#include "engine/math/bounds.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/cave_music.h"
#include "game/core/player_spawn_point.h"
#include "game/quests/mushroom.h"
#include "game/quests/water.h"
#include "world/meshes/procedural_meshes.h"
#include "world/scenes/ambient_props.h"
#include "world/scenes/game_play_scene.h"
#include "world/scenes/game_world.h"
#include "world/scenes/prop_scatter.h"
#include "world/scenes/scene_contract.h"
#include "world/templates/creature_templates.h"

namespace world {
namespace {

using engine::Vector2;
using engine::Vector3;

// [SECTION] Ground and water

void BuildTerrain(engine::Scene& scene, const Landscape& land) {
  // The terrain's local space starts at a corner, not at the middle: the bounds below run from 0
  // to the full side on x and z. That is why the object stands at the landscape's origin.
  engine::GameObject& terrain = scene.CreateObject("Terrain");
  terrain.tag = std::string(game::tags::kTerrain);
  terrain.layer = game::layers::kTerrain;
  terrain.transform().SetPosition(land.origin());
  const int n = land.samplesPerSide();
  terrain.AddComponent<engine::TerrainCollider>().SetHeights(n, n, land.heights(), land.spacing(),
                                                             land.spacing());
  // The bounds enclose the whole height range. With a half size of 100 and heights from -4 to 20,
  // they are centred at {100, 8, 100} and measure {200, 24, 200}.
  const float side = 2.f * land.halfSize();
  const float low = land.minHeight();
  const float high = land.maxHeight();
  terrain.AddComponent<engine::MeshRenderer>().SetMesh(
      std::string(mesh_ids::kTerrain),
      engine::Bounds({side / 2.f, (low + high) / 2.f, side / 2.f}, {side, high - low, side}));
}

// Solid boxes whose tops are the water's surface, so the cat wades and swims on them.
void BuildWater(engine::Scene& scene, const Landscape& land) {
  // Each body of water stands at the centre of its volume with its scale left alone, so the
  // collider and the mesh bounds both take the volume's full size, centred on the object.
  engine::GameObject& group = scene.CreateObject("WaterBodies");
  int n = 0;
  for (const Landscape::WaterVolume& volume : land.waterVolumes()) {
    engine::GameObject& water =
        scene.CreateObject("Water_" + std::to_string(++n), &group.transform());
    water.tag = std::string(game::tags::kWater);
    water.layer = game::layers::kWater;
    water.transform().SetPosition(volume.centre);
    water.AddComponent<engine::BoxCollider>().SetSize(volume.size);
    water.AddComponent<game::Water>();
    water.AddComponent<engine::MeshRenderer>().SetMesh(std::string(mesh_ids::kWater),
                                                       engine::Bounds(Vector3::zero, volume.size));
  }
}

// Solid walls round the playable square: the cat cannot walk off the world, and a creature
// that runs into them is taken out of it.
void BuildBoundary(engine::Scene& scene, const GameWorld& world) {
  // The four walls have their inner faces exactly on the layout's inner half size and their
  // thickness outside it. With an inner half size of 100, offset is 104 and a wall fills 100 to
  // 108.
  engine::GameObject& group = scene.CreateObject(WorldBuilder::kBoundaryName);
  const float inner = world.layout.innerHalfSize();
  constexpr float kThickness = 8.f;
  // The walls start 10 below the lowest ground and end 60 above the highest, so neither a valley
  // nor a hill at the edge leaves a way under or over at walking height.
  const float bottom = world.landscape.minHeight() - 10.f;
  const float top = world.landscape.maxHeight() + 60.f;
  const float y = (bottom + top) / 2.f;
  const float height = top - bottom;
  // Adding the thickness at both ends makes neighbouring walls overlap at the corners. For an
  // inner half size of 100 the length is 216, from -108 to 108, which leaves no gap on the
  // diagonal.
  const float length = 2.f * (inner + kThickness);
  const float offset = inner + kThickness / 2.f;
  const struct {
    const char* name;
    Vector3 centre;
    Vector3 size;
  } walls[] = {{"WallNorth", {0.f, y, offset}, {length, height, kThickness}},
               {"WallSouth", {0.f, y, -offset}, {length, height, kThickness}},
               {"WallEast", {offset, y, 0.f}, {kThickness, height, length}},
               {"WallWest", {-offset, y, 0.f}, {kThickness, height, length}}};
  for (const auto& wall : walls) {
    engine::GameObject& object = scene.CreateObject(wall.name, &group.transform());
    object.tag = std::string(game::tags::kBoundaryCollider);
    // Out of the ground and sight rays: only bodies that walk into it notice it.
    object.layer = engine::Physics::kIgnoreRaycastLayer;
    object.transform().SetPosition(wall.centre);
    object.AddComponent<engine::BoxCollider>().SetSize(wall.size);
  }
}

// [SECTION] Places

std::vector<engine::Ref<game::PlayerSpawnPoint>> BuildSpawnPoints(engine::Scene& scene,
                                                                  const GameWorld& world) {
  // Filled in the layout's order, which Build's callers are promised. The refs point at components
  // owned by the scene's objects, so the list itself owns nothing.
  std::vector<engine::Ref<game::PlayerSpawnPoint>> points;
  engine::GameObject& group = scene.CreateObject("PlayerSpawnPoints");
  for (const WorldLayout::SpawnPoint& place : world.layout.spawnPoints) {
    // The layout's second coordinate is the world's z: {p.x, p.y} on the plan becomes {p.x,
    // height, p.y} in the scene. The other helpers here convert in the same way.
    const Vector2 p = place.position;
    engine::GameObject& point =
        scene.CreateObject("PlayerSpawnPoint_" + std::to_string(place.number), &group.transform());
    point.transform().SetPosition({p.x, world.landscape.Height(p.x, p.y), p.y});
    engine::GameObject& fire = scene.CreateObject("Bonfire", &point.transform());
    fire.AddComponent<engine::MeshRenderer>().SetMesh(
        std::string(mesh_ids::kBonfire), engine::Bounds({0.f, 0.75f, 0.f}, {1.5f, 1.5f, 1.5f}));
    auto& spawn = point.AddComponent<game::PlayerSpawnPoint>();
    // The number comes from the layout and not from the loop, so it agrees with the object's name
    // even if the layout lists its points out of order.
    spawn.spawnPointNumber = place.number;
    // The fire is a child of the point, so it stands at the point's own position, and the
    // component keeps a pointer to it.
    spawn.fireObj = &fire;
    points.emplace_back(&spawn);
  }
  return points;
}

// Makes a box that reports bodies without stopping them. The centre is local, so the box moves and
// turns with its parent. The object is returned so that the caller can add whatever reacts to the
// contact.
engine::GameObject& Trigger(engine::Scene& scene, engine::Transform& parent, const char* name,
                            std::string_view tag, Vector3 localCentre, Vector3 size) {
  engine::GameObject& volume = scene.CreateObject(name, &parent);
  volume.tag = std::string(tag);
  // Out of every ground and sight ray; only bodies passing through notice it.
  volume.layer = engine::Physics::kIgnoreRaycastLayer;
  volume.transform().SetLocalPosition(localCentre);
  auto& box = volume.AddComponent<engine::BoxCollider>();
  box.SetSize(size);
  box.SetIsTrigger(true);
  return volume;
}

// Makes a solid stone box. The size goes into the scale, while the collider keeps its default size
// and the mesh bounds stay at one unit, so that one scale fits them both. Setting the collider's
// size as well would apply the size twice.
engine::GameObject& Block(engine::Scene& scene, engine::Transform& parent, const char* name,
                          Vector3 localCentre, Vector3 size,
                          const std::shared_ptr<engine::Material>& stone) {
  engine::GameObject& rock = scene.CreateObject(name, &parent);
  rock.layer = game::layers::kProps;
  rock.transform().SetLocalPosition(localCentre);
  rock.transform().SetLocalScale(size);
  rock.AddComponent<engine::BoxCollider>();
  auto& renderer = rock.AddComponent<engine::MeshRenderer>();
  renderer.SetMesh(std::string(mesh_ids::kStoneBlock), engine::Bounds(Vector3::zero, Vector3::one));
  renderer.SetSharedMaterial(stone);
  return rock;
}

// A rock shelter: its mouth at the cave's place, its inside running back from it (local -z).
constexpr float kCaveWidth = 8.f;
// Depth is measured from the mouth to the inner face of the back wall, whose own thickness comes
// on top.
constexpr float kCaveDepth = 14.f;
constexpr float kCaveHeight = 5.f;
constexpr float kCaveWall = 1.f;
// Walls reach this far below the mouth's ground so the slope never opens a gap under them.
constexpr float kCaveFooting = 3.f;
// Each volume is this deep, one just inside the mouth and one just outside it: whichever the
// cat crosses last says where it is.
constexpr float kCaveThreshold = 2.f;

// Only the root is placed and turned in the world: it stands on the ground at the mouth and is
// rotated by the layout's facing. The walls, roof and triggers are laid out in its local space, so
// they need no rotation of their own.
void BuildCave(engine::Scene& scene, engine::Transform& parent, const WorldLayout::Cave& place,
               const Landscape& land, const std::shared_ptr<engine::Material>& stone, int n) {
  const Vector2 p = place.position;
  engine::GameObject& cave = scene.CreateObject("Cave_" + std::to_string(n), &parent);
  cave.transform().SetPosition({p.x, land.Height(p.x, p.y), p.y});
  cave.transform().SetRotation(engine::Quaternion::Euler(0.f, place.facing, 0.f));
  engine::Transform& root = cave.transform();

  // The walls run from the footing to the roof: 5 + 3 = 8 high, centred at (5 - 3) / 2 = 1, hence
  // from -3 to 5 in local y.
  const float wallHeight = kCaveHeight + kCaveFooting;
  const float wallY = (kCaveHeight - kCaveFooting) / 2.f;
  // Half the width plus half a wall, 4.5, puts the side walls between 4 and 5 from the middle and
  // keeps the full 8 clear between them. The outer width, 10, lets the back wall and the roof
  // cover both side walls.
  const float sideX = (kCaveWidth + kCaveWall) / 2.f;
  const float outer = kCaveWidth + 2.f * kCaveWall;
  Block(scene, root, "WallLeft", {-sideX, wallY, -kCaveDepth / 2.f},
        {kCaveWall, wallHeight, kCaveDepth}, stone);
  Block(scene, root, "WallRight", {sideX, wallY, -kCaveDepth / 2.f},
        {kCaveWall, wallHeight, kCaveDepth}, stone);
  // Centred at z -14.5, this wall begins where the side walls end, at -14, so the depth inside
  // stays whole.
  Block(scene, root, "WallBack", {0.f, wallY, -kCaveDepth - kCaveWall / 2.f},
        {outer, wallHeight, kCaveWall}, stone);
  // Tagged so a high leap inside stops under it.
  Block(scene, root, "Roof", {0.f, kCaveHeight + kCaveWall / 2.f, -kCaveDepth / 2.f},
        {outer, kCaveWall, kCaveDepth + kCaveWall}, stone)
      .tag = std::string(game::tags::kRoof);

  // Both volumes fill the whole opening, so the cat cannot pass beside or over them. The inner one
  // spans z -2 to 0 and the outer one 0 to 2. Walking in meets CaveExit and then CaveEnter, which
  // leaves inside true as the last word; walking out meets them in reverse. Swapping the two
  // offsets would turn the music round.
  const Vector3 threshold{kCaveWidth, kCaveHeight, kCaveThreshold};
  Trigger(scene, root, "CaveEnter", game::tags::kCaveEnter,
          {0.f, kCaveHeight / 2.f, -kCaveThreshold / 2.f}, threshold)
      .AddComponent<game::CaveMusic>()
      .inside = true;
  Trigger(scene, root, "CaveExit", game::tags::kCaveExit,
          {0.f, kCaveHeight / 2.f, kCaveThreshold / 2.f}, threshold)
      .AddComponent<game::CaveMusic>()
      .inside = false;
}

// One stone material is made here and shared by the blocks of all the caves, so a change to it
// shows on every cave at once.
void BuildCaves(engine::Scene& scene, const GameWorld& world) {
  engine::GameObject& group = scene.CreateObject("Caves");
  auto stone = std::make_shared<engine::Material>();
  stone->name = "CaveStone";
  stone->color = {0.42f, 0.4f, 0.38f};
  int n = 0;
  for (const WorldLayout::Cave& cave : world.layout.caves) {
    BuildCave(scene, group.transform(), cave, world.landscape, stone, ++n);
  }
}

// Marks each area with a trigger box that follows the world's axes. The box is 40 high and centred
// 10 above the ground at the area's middle, so it reaches from 10 below that point to 30 above it
// and still holds creatures where the ground rises or falls towards the edges.
void BuildCreatureAreas(engine::Scene& scene, const GameWorld& world) {
  engine::GameObject& group = scene.CreateObject("CreatureAreas");
  constexpr float kAreaHeight = 40.f;
  int n = 0;
  for (const WorldLayout::CreatureArea& a : world.layout.creatureAreas) {
    engine::GameObject& area =
        scene.CreateObject("CreatureArea_" + std::to_string(++n), &group.transform());
    area.transform().SetPosition(
        {a.centre.x, world.landscape.Height(a.centre.x, a.centre.y), a.centre.y});
    Trigger(scene, area.transform(), "EnemyArea", game::tags::kEnemyArea,
            {0.f, kAreaHeight / 4.f, 0.f}, {a.size.x, kAreaHeight, a.size.y});
  }
}

// Builds each creature by its template path and then moves it under the group. Over deep water the
// ground lies below kWaterLevel, so the larger of the two is taken; otherwise the creature would
// start beneath the surface.
void BuildCreatures(engine::Scene& scene, const GameWorld& world) {
  engine::GameObject& group = scene.CreateObject("HandPlacedCreatures");
  for (const WorldLayout::Creature& c : world.layout.creatures) {
    const Vector2 p = c.position;
    // Dropped from a little above the ground or the water; placement stands each on it.
    const float ground = std::max(world.landscape.Height(p.x, p.y), kWaterLevel);
    // The last argument marks the creature as hand-placed, which sets the two collider-trigger
    // flags on its Enemy.
    engine::GameObject* creature =
        BuildCreature(scene, c.templatePath, {p.x, ground + 2.f, p.y}, true);
    // An unknown path gives null after BuildCreature has logged it. That creature is left out and
    // the rest are still placed.
    if (creature) creature->transform().SetParent(&group.transform());
  }
}

// The trigger sphere is far wider than the mushroom, 2.5 in radius against a mesh 0.8 across, so
// the cat is noticed before it stands on it and is not blocked by it.
void BuildMushrooms(engine::Scene& scene, const GameWorld& world) {
  engine::GameObject& group = scene.CreateObject("Mushrooms");
  int n = 0;
  for (Vector2 place : world.layout.mushrooms) {
    engine::GameObject& mushroom =
        scene.CreateObject("Mushroom_" + std::to_string(++n), &group.transform());
    mushroom.layer = game::layers::kProps;
    mushroom.transform().SetPosition({place.x, world.landscape.Height(place.x, place.y), place.y});
    auto& reach = mushroom.AddComponent<engine::SphereCollider>();
    reach.SetRadius(2.5f);
    reach.SetIsTrigger(true);
    mushroom.AddComponent<engine::MeshRenderer>().SetMesh(
        std::string(mesh_ids::kMushroom), engine::Bounds({0.f, 0.4f, 0.f}, {0.8f, 0.8f, 0.8f}));
    mushroom.AddComponent<game::Mushroom>();
  }
}

// A quest place is an empty object: its name and its position are all it offers, so the names in
// the layout must stay as the quests expect them.
void BuildPlaces(engine::Scene& scene, const GameWorld& world) {
  engine::GameObject& group = scene.CreateObject("QuestPlaces");
  for (const WorldLayout::Place& place : world.layout.questPlaces) {
    const Vector2 p = place.position;
    engine::GameObject& marker = scene.CreateObject(place.name, &group.transform());
    marker.transform().SetPosition({p.x, world.landscape.Height(p.x, p.y), p.y});
  }

  // Shown on the map once the player takes it over.
  const Vector2 h = world.layout.home;
  engine::GameObject& home = scene.CreateObject(WorldBuilder::kHomeName);
  home.transform().SetPosition({h.x, world.landscape.Height(h.x, h.y), h.y});
  auto& item = home.AddComponent<engine::MapItem>();
  item.icon = "MapIcon_Home";
  item.showOffScreen = true;
  // The whole object is switched off, the map item with it, so taking over the home means
  // activating the object and not just the item.
  home.SetActive(false);
}

// [SECTION] Trees, rocks and grass

void BuildProps(engine::Scene& scene, const GameWorld& world) {
  // Gives each scattered prop the mesh of its kind, its own position, yaw and even scale, and a
  // collider only where the cat should bump into something. Colliders are sized in the prop's
  // local units.
  engine::GameObject& group = scene.CreateObject("Props");
  // One shared, plain material per kind: the meshes carry their own colours, and renderers
  // that share mesh and material are drawn together.
  auto plain = std::make_shared<engine::Material>();
  plain->name = "Props";
  struct Look {
    std::string mesh;
    engine::Bounds bounds;
  };
  // The lookup by mesh id is done once per kind rather than once per prop. A mesh that is not
  // found gives default bounds, and the rock's collider below takes its size from these bounds
  // too.
  auto look = [](PropScatter::Kind kind) {
    const std::string_view id = PropScatter::MeshId(kind);
    const MeshData* mesh = ProceduralMeshes::Find(id);
    return Look{std::string(id), mesh ? mesh->bounds() : engine::Bounds()};
  };
  // Indexed by the numeric value of PropScatter::Kind, so the entries must stand in the order of
  // that enum. A new kind needs its entry here as well as its case in the switch below.
  const Look looks[] = {look(PropScatter::Kind::kConifer), look(PropScatter::Kind::kBroadleaf),
                        look(PropScatter::Kind::kRock), look(PropScatter::Kind::kGrass)};
  for (const PropScatter::Prop& prop : PropScatter::Scatter(world.layout, world.landscape)) {
    const Look& l = looks[static_cast<int>(prop.kind)];
    engine::GameObject& object = scene.CreateObject(l.mesh, &group.transform());
    object.layer = game::layers::kProps;
    engine::Transform& t = object.transform();
    t.SetPosition(prop.position);
    t.SetRotation(engine::Quaternion::Euler(0.f, prop.yaw, 0.f));
    t.SetLocalScale({prop.scale, prop.scale, prop.scale});
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.SetMesh(l.mesh, l.bounds);
    renderer.SetSharedMaterial(plain);
    switch (prop.kind) {
      case PropScatter::Kind::kConifer:
      case PropScatter::Kind::kBroadleaf: {
        // The trunk only: the crown is above the cat.
        auto& trunk = object.AddComponent<engine::CapsuleCollider>();
        // Centred at half its height, the capsule stands on the trunk's foot and ends 5 up, before
        // the prop's scale is applied.
        trunk.SetRadius(0.45f);
        trunk.SetHeight(5.f);
        trunk.SetCenter({0.f, 2.5f, 0.f});
        break;
      }
      case PropScatter::Kind::kRock: {
        auto& body = object.AddComponent<engine::BoxCollider>();
        body.SetCenter(l.bounds.center);
        // The box is a little smaller than the mesh bounds but keeps their centre: a rock 2 wide
        // gets a box 1.7 wide, set in by 0.15 on either side.
        body.SetSize(l.bounds.size() * 0.85f);
        break;
      }
      // Grass has no collider, so bodies pass straight through it.
      case PropScatter::Kind::kGrass:
        break;
    }
  }
}

}  // namespace

// Lays the ground and water first and then what stands on them. The helpers read heights from the
// landscape and not from the terrain's collider, so they do not depend on physics having run.
std::vector<engine::Ref<game::PlayerSpawnPoint>> WorldBuilder::Build(engine::Scene& scene,
                                                                     const GameWorld& world) {
  BuildTerrain(scene, world.landscape);
  BuildWater(scene, world.landscape);
  BuildBoundary(scene, world);
  std::vector<engine::Ref<game::PlayerSpawnPoint>> points = BuildSpawnPoints(scene, world);
  BuildCaves(scene, world);
  BuildCreatureAreas(scene, world);
  BuildMushrooms(scene, world);
  BuildPlaces(scene, world);
  BuildProps(scene, world);
  BuildAmbientProps(scene, world);
  return points;
}

// Call after Build on the same scene: the creatures start 2 units above the surface and have
// nothing to come down on before the terrain and the water exist.
void WorldBuilder::PlaceCreatures(engine::Scene& scene, const GameWorld& world) {
  BuildCreatures(scene, world);
}

}  // namespace world
