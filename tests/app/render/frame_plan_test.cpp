/*
 * Builds small scenes by hand and checks what the planner turns them into: batches of instances,
 * billboards, water, sky and sun light, shadows and inset views. Most tests share a fixture that
 * holds a harness, a main camera and one plan; they place objects, step the harness so that
 * visibility is current, and then build. The plan is rebuilt in place, so references taken from an
 * earlier build show the new contents or may no longer be valid. The shadow projection is also
 * tested by itself, as plain matrix arithmetic without a scene.
 */
#include "app/render/frame_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/kits/bar_widget.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/terrain_collider.h"
#include "engine/platform/quality_settings.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "tests/support/harness.h"
#include "world/meshes/posed_models.h"
#include "world/meshes/procedural_meshes.h"
#include "world/meshes/skinned_models.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// A camera at the origin looking along +Z, and helpers to put things in front of or behind it.
class FramePlanTest : public ::testing::Test {
 protected:
  // The harness is a member and so already exists when this body creates objects. The camera keeps
  // its default transform, which is what lets the tests read a positive z as in front.
  FramePlanTest() {
    world::ProceduralMeshes::RegisterBounds();
    GameObject& eye = GameObject::Create("Main Camera");
    eye.tag = "MainCamera";
    camera = &eye.AddComponent<engine::Camera>();
  }

  engine::MeshRenderer& Put(const std::string& meshId, Vector3 at, engine::Color color) {
    GameObject& object = GameObject::Create(meshId + "Object");
    object.transform().SetPosition(at);
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    // The bounds are passed explicitly, so an id that has no mesh can still be found visible and
    // reach the planner. Without them the unknown mesh case could not be set up this way.
    renderer.SetMesh(meshId, engine::Bounds({0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}));
    // Each object gets a material of its own, so colouring one does not recolour the others of the
    // same mesh.
    auto material = std::make_shared<engine::Material>("Paint");
    material->color = color;
    renderer.SetSharedMaterial(material);
    return renderer;
  }

  // Steps the scene, then builds. The result is the fixture's own plan each time, so a value to be
  // compared across two calls has to be copied out before the second one.
  const app::FramePlan& Plan() {
    h.Step();  // the visibility pass runs at the end of the frame
    app::FramePlanner::Build(app::DaySky{}, plan);
    return plan;
  }

  testing_support::Harness h;
  engine::Camera* camera = nullptr;
  app::FramePlan plan;
};

TEST_F(FramePlanTest, VisibleRenderersAreBatchedByMeshWithTheirPoseAndColour) {
  Put("Sphere", {2.f, 0.f, 10.f}, engine::Color::blue);
  Put("Box", {0.f, 1.f, 10.f}, engine::Color::red);
  Put("Box", {-3.f, 0.f, 20.f}, engine::Color::green);
  Put("Box", {0.f, 0.f, -10.f}, engine::Color::red);       // behind the camera
  Put("Boulder", {0.f, 0.f, 12.f}, engine::Color::white);  // no such mesh
  const app::FramePlan& p = Plan();
  ASSERT_TRUE(p.hasCamera);
  // Five renderers are put and the one behind the camera drops out, leaving 4. The boulder counts
  // as visible and is then set aside as unknown, so three instances remain in two batches.
  EXPECT_EQ(p.visibleRenderers, 4);
  EXPECT_EQ(p.unknownMeshes, 1);
  ASSERT_EQ(p.batches.size(), 2u);
  EXPECT_EQ(p.batches[0].meshId, "Box");  // sorted by id
  EXPECT_EQ(p.batches[1].meshId, "Sphere");
  ASSERT_EQ(p.batches[0].instances.size(), 2u);
  // The red box was both made first and stands nearer than the green one, so this order does not
  // tell which of the two decides it.
  EXPECT_EQ(p.batches[0].instances[0].color, engine::Color::red);
  EXPECT_EQ(p.batches[0].instances[0].model.GetPosition(), Vector3(0.f, 1.f, 10.f));
  EXPECT_EQ(p.batches[0].instances[1].color, engine::Color::green);
  // The view and projection are the camera's, so the picture and the culling agree.
  EXPECT_EQ(p.view, camera->worldToCameraMatrix());
  EXPECT_EQ(p.projection, camera->projectionMatrix());
}

TEST_F(FramePlanTest, BatchesEmptiedByCullingAreDropped) {
  engine::MeshRenderer& box = Put("Box", {0.f, 0.f, 10.f}, engine::Color::white);
  ASSERT_EQ(Plan().batches.size(), 1u);
  // The same plan was just built with one batch, so this also checks that nothing of the previous
  // frame stays behind. Moving out of view and being disabled are tried separately.
  box.transform().SetPosition({0.f, 0.f, -10.f});
  EXPECT_TRUE(Plan().batches.empty());
  box.transform().SetPosition({0.f, 0.f, 10.f});
  box.SetEnabled(false);
  EXPECT_TRUE(Plan().batches.empty());
}

TEST_F(FramePlanTest, TheCamerasCullingMaskHidesLayers) {
  engine::MeshRenderer& box = Put("Box", {0.f, 0.f, 10.f}, engine::Color::white);
  box.gameObject().layer = 5;
  // The mask has one bit per layer. Inverting 1 << 5 leaves every layer on except 5, the one the
  // box was just moved to.
  camera->cullingMask = ~(1 << 5);
  EXPECT_TRUE(Plan().batches.empty());
}

TEST_F(FramePlanTest, WithoutACameraNothingIsPlanned) {
  Put("Box", {0.f, 0.f, 10.f}, engine::Color::white);
  // The only camera goes off while the box stays in place, so the empty batch list comes from the
  // missing camera and not from an empty scene.
  camera->SetEnabled(false);
  const app::FramePlan& p = Plan();
  EXPECT_FALSE(p.hasCamera);
  EXPECT_TRUE(p.batches.empty());
}

TEST_F(FramePlanTest, TheDirectionalLightDecidesTheShadingAndTheSun) {
  const app::FramePlan& before = Plan();
  // Without a light the direction comes from the sky handed to Build. It has to be checked now,
  // because before refers to the plan that the next Plan() overwrites.
  EXPECT_EQ(before.lightDirection, app::DaySky{}.sunDirection);
  GameObject& sun = GameObject::Create("Sun");
  sun.transform().SetRotation(engine::Quaternion::Euler(90.f, 0.f, 0.f));  // shining down
  auto& light = sun.AddComponent<engine::Light>();
  light.type = engine::LightType::kDirectional;
  light.intensity = 0.7f;
  const app::FramePlan& p = Plan();
  // The light shines down, towards -Y, but the plan's direction points from the surface to the
  // light, hence +1. The sky gets the same direction, so the sun is seen where the light comes
  // from.
  EXPECT_NEAR(p.lightDirection.y, 1.f, 1e-4f);
  EXPECT_NEAR(p.sky.sunDirection.y, 1.f, 1e-4f);
  EXPECT_FLOAT_EQ(p.lightIntensity, 0.7f);
  // Point lights do not count as the sun.
  light.type = engine::LightType::kPoint;
  // Turning the light into a point light brings the default direction back, so the sun's direction
  // must not linger from the previous build.
  EXPECT_EQ(Plan().lightDirection, app::DaySky{}.sunDirection);
}

// The time of day the game sets wins over the renderer's own afternoon and over the light's
// fixed direction; a lightning flash brightens everything at once.
TEST_F(FramePlanTest, TheGamesEnvironmentLightsTheSkyAndTheSun) {
  GameObject& sun = GameObject::Create("Sun");
  auto& light = sun.AddComponent<engine::Light>();
  light.type = engine::LightType::kDirectional;
  light.intensity = 0.8f;
  auto& env = GameObject::Create("Sky").AddComponent<engine::Environment>();
  env.SetTimeOfDay(0.f, {0.f, -1.f, 0.f});  // midnight
  const app::FramePlan& night = Plan();
  EXPECT_EQ(night.sky.zenith, env.zenith);
  EXPECT_EQ(night.lightDirection, env.sunDirection);
  // The light's own intensity is scaled by the environment's brightness rather than replaced by
  // it, so both settings keep their effect.
  EXPECT_NEAR(night.lightIntensity, 0.8f * env.sunBrightness, 1e-5f);
  // Copied by value, since night and strike are the same plan and the dark value would be gone
  // after the next build.
  const float darkAmbient = night.sky.ambientSky;
  env.flash = 1.f;
  const app::FramePlan& strike = Plan();
  EXPECT_GT(strike.sky.ambientSky, darkAmbient + 0.5f);
  // The light is set to 0.8, so a result above 1 can only come from the flash being added on top.
  EXPECT_GT(strike.lightIntensity, 1.f);
}

TEST_F(FramePlanTest, TerrainAndWaterComeFromTheirTaggedColliders) {
  GameObject& ground = GameObject::Create("Ground");
  ground.tag = "Terrain";
  ground.transform().SetPosition({-50.f, -2.f, -5.f});
  auto& heights = ground.AddComponent<engine::TerrainCollider>();
  heights.SetHeights(2, 2, {0.f, 0.f, 0.f, 0.f}, 100.f, 100.f);

  GameObject& lake = GameObject::Create("Lake");
  lake.tag = "Water";
  lake.transform().SetPosition({5.f, -3.f, 30.f});
  lake.transform().SetLocalScale({2.f, 1.f, 1.f});
  auto& volume = lake.AddComponent<engine::BoxCollider>();
  volume.SetSize({10.f, 4.f, 20.f});
  volume.SetCenter({0.f, 0.5f, 0.f});

  const app::FramePlan& p = Plan();
  EXPECT_EQ(p.terrain, &heights);
  ASSERT_EQ(p.water.size(), 1u);
  EXPECT_EQ(p.water[0].center, Vector3(5.f, -3.f + 0.5f + 2.f, 30.f));  // the volume's top
  // The collider's size is multiplied by the object's scale: 10 * 2 = 20 wide and 20 * 1 = 20
  // deep. The surface lies at -3 + 0.5 + 2 = -0.5, half the height of 4 above the collider's
  // centre.
  EXPECT_FLOAT_EQ(p.water[0].width, 20.f);
  EXPECT_FLOAT_EQ(p.water[0].depth, 20.f);

  // A disabled renderer on them hides them.
  auto& lakeRenderer = lake.AddComponent<engine::MeshRenderer>();
  lakeRenderer.SetMesh("Water", engine::Bounds({0.f, 0.f, 0.f}, {20.f, 4.f, 20.f}));
  // The lake was drawn before it had any renderer, so a missing renderer does not hide water, only
  // one that is switched off does.
  lakeRenderer.SetEnabled(false);
  EXPECT_TRUE(Plan().water.empty());
  lake.SetActive(false);
  ground.SetActive(false);
  EXPECT_EQ(Plan().terrain, nullptr);
}

// A river of boxes: where two surfaces meet edge to edge at one height neither fades, so no seam
// shows; sides that meet land, a partial gap or water at another height still fade.
TEST_F(FramePlanTest, WaterSurfacesThatMeetEdgeToEdgeDoNotFadeWhereTheyMeet) {
  // The surface is the top of the box: a centre at y -2 and a height of 4 put it at y 0, while the
  // pond's centre at -3 puts it at -1.
  auto water = [](const char* name, Vector3 centre, Vector3 size) {
    GameObject& object = GameObject::Create(name);
    object.tag = "Water";
    object.transform().SetPosition(centre);
    object.AddComponent<engine::BoxCollider>().SetSize(size);
  };
  water("Lake", {0.f, -2.f, 30.f}, {20.f, 4.f, 20.f});    // x -10..10, z 20..40
  // It spans x 0..8 and z 40..56, so its -Z side lies on the lake's +Z side at z 40. It covers
  // only 8 of the lake's 20 units there.
  water("Inlet", {4.f, -2.f, 48.f}, {8.f, 4.f, 16.f});    // above the lake's +Z side
  water("Pond", {-20.f, -3.f, 30.f}, {20.f, 4.f, 20.f});  // by the -X side, 1 unit lower
  water("Far", {30.f, -2.f, 30.f}, {19.f, 4.f, 20.f});    // 0.5 units off the +X side
  const app::FramePlan& p = Plan();
  ASSERT_EQ(p.water.size(), 4u);
  // Finds a surface by its centre and writes its four sides as letters, s for a fading one and h
  // for a hard one. Exact comparison of floats works because the centres are small whole numbers.
  // A surface that is not found gives a word that matches no expectation.
  auto soft = [&](float x, float z) {
    for (const auto& s : p.water) {
      if (s.center.x == x && s.center.z == z) {
        return std::string{s.softEdges[0] ? 's' : 'h', s.softEdges[1] ? 's' : 'h',
                           s.softEdges[2] ? 's' : 'h', s.softEdges[3] ? 's' : 'h'};
      }
    }
    return std::string("missing");
  };
  // The fourth letter is the +Z side and the third is -Z, as the lake and the inlet show from
  // either side of their seam. The whole side turns hard although the inlet touches just a part of
  // it.
  EXPECT_EQ(soft(0.f, 30.f), "sssh");  // only the side the inlet joins
  EXPECT_EQ(soft(4.f, 48.f), "sshs");
  // The pond spans x -30..-10 and so touches the lake at x -10, but its surface is 1 unit lower.
  // Both keep their fade there, so the height has to match as well as the edge.
  EXPECT_EQ(soft(-20.f, 30.f), "ssss");
  EXPECT_EQ(soft(30.f, 30.f), "ssss");
}

TEST_F(FramePlanTest, ParticlesAndWorldBarsBecomeBillboards) {
  GameObject& smoke = GameObject::Create("Smoke");
  smoke.transform().SetPosition({0.f, 0.f, 8.f});
  auto& particles = smoke.AddComponent<engine::ParticleSystem>();
  // With automatic play off, only the three particles emitted by hand exist. No speed and a life
  // of 10 s keep them in place and alive over the step, so the count is exact.
  particles.playOnAwake = false;
  particles.startSpeed = 0.f;
  particles.startLifetime = 10.f;
  particles.Emit(3);

  GameObject& bar = GameObject::Create("HealthBar");
  bar.transform().SetPosition({0.f, 2.f, 10.f});
  auto& widget = bar.AddComponent<engine::BarWidget>();
  widget.SetValue(25.f);  // a quarter of 0..100

  const app::FramePlan& p = Plan();
  // Three particles, then the bar's track and fill. The indices 3 and 4 below depend on particles
  // coming before bars and on the track coming before the fill, which has to be drawn over it.
  ASSERT_EQ(p.billboards.size(), 3u + 2u);
  int round = 0;
  for (const auto& b : p.billboards) round += b.round ? 1 : 0;
  EXPECT_EQ(round, 3);
  // The bar: its track, then the fill a quarter as wide, starting at the track's left end.
  const auto& track = p.billboards[3];
  const auto& fill = p.billboards[4];
  EXPECT_FALSE(track.round);
  // right reaches from the centre to the edge, so it is half the width. A quarter full gives 0.25
  // * 0.97 = 0.2425 of the track's half width, a little less than a full quarter.
  EXPECT_NEAR(fill.right.magnitude(), 0.25f * 0.97f * track.right.magnitude(), 1e-4f);
  const Vector3 trackLeft = track.center - track.right;
  const Vector3 fillLeft = fill.center - fill.right;
  EXPECT_NEAR((trackLeft - fillLeft).magnitude(), 0.03f * 0.25f * track.right.magnitude(), 0.02f);
  // track and fill refer to elements of the plan's list, so they must not be used after the next
  // Plan() has refilled it.
  EXPECT_EQ(fill.color, widget.color);

  widget.SetValue(0.f);
  EXPECT_EQ(Plan().billboards.size(), 3u + 1u);  // an empty bar is only its track
}

// Rain draws as streaks along each drop's fall, ending where the drop is; a drop that does not
// move, or a system without streaks, stays a round spot.
TEST_F(FramePlanTest, StreakingParticlesAreDrawnAlongTheirMotion) {
  GameObject& rain = GameObject::Create("Rain");
  rain.transform().SetPosition({0.f, 4.f, 8.f});
  rain.transform().SetRotation(engine::Quaternion::Euler(90.f, 0.f, 0.f));  // forward is down
  auto& drops = rain.AddComponent<engine::ParticleSystem>();
  drops.playOnAwake = false;
  drops.startSpeed = 20.f;
  drops.startSize = 0.04f;
  drops.startLifetime = 10.f;
  // With no spread the drop leaves exactly along the object's forward direction, which the
  // rotation above has turned down. The lengths checked below rely on that.
  drops.shapeAngle = 0.f;
  drops.streakSeconds = 0.05f;
  drops.Emit(1);

  const app::FramePlan& p = Plan();
  ASSERT_EQ(p.billboards.size(), 1u);
  const auto& streak = p.billboards[0];
  EXPECT_FALSE(streak.round);
  // At speed 20 the drop covers 20 * 0.05 = 1 unit in the streak's time. up is half of that, 0.5,
  // because a billboard reaches equally far to both sides of its centre.
  EXPECT_NEAR(streak.up.magnitude(), 0.5f * 20.f * 0.05f, 1e-3f) << "half the streak's length";
  EXPECT_GT(streak.center.y, drops.particles()[0].position.y) << "it trails up behind the drop";
  // Half the start size of 0.04, so a streak is stretched only along the motion and stays as thin
  // as the drop.
  EXPECT_NEAR(streak.right.magnitude(), 0.02f, 1e-4f);
  // The centre plus up is the drop itself, so up points along the fall and the centre hangs half a
  // unit above the drop.
  EXPECT_NEAR((streak.center + streak.up - drops.particles()[0].position).magnitude(), 0.f, 1e-3f);

  drops.streakSeconds = 0.f;
  EXPECT_TRUE(Plan().billboards[0].round);
}

}  // namespace

namespace {

// The states are picked by name, both as the default and by the later Play call, so the names here
// and there have to match.
engine::AnimatorController Poses() {
  engine::AnimatorController c;
  c.states = {{"Idle", 2.f, true}, {"Dead", 1.f}};
  c.defaultState = "Idle";
  return c;
}

// Bone `bone` of instance `instance` of a skinned batch, as a matrix.
engine::Matrix4x4 BoneOf(const app::FramePlan::Batch& batch, size_t instance, size_t bone) {
  // The stored bones have three rows of four numbers. The last row is not stored, since it is 0 0
  // 0 1 for each bone, and starting from the identity supplies it.
  engine::Matrix4x4 m = engine::Matrix4x4::identity;
  // Bones lie instance after instance, 12 numbers each, row by row. With 10 bones, bone 2 of
  // instance 1 starts at (1 * 10 + 2) * 12 = 144, and its row 1, column 3 is number 144 + 7 = 151.
  const size_t base = (instance * static_cast<size_t>(batch.boneCount) + bone) * 12;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      m(row, column) = batch.bones[base + static_cast<size_t>(row * 4 + column)];
    }
  }
  return m;
}

TEST_F(FramePlanTest, AnimatedModelsAreDrawnSkinnedInTheirAnimatorsPose) {
  // The animator sits on the rig's root, the renderer on its model child.
  GameObject& rig = GameObject::Create("Rig");
  auto& animator = rig.AddComponent<engine::Animator>();
  animator.SetController(Poses());
  engine::MeshRenderer& cat = Put("BigCat", {0.f, 0.f, 10.f}, engine::Color::red);
  // The rig stands at the origin, so the cat's place in the world is still z 10 after it is hung
  // under it. The checks on the dead pose count on that.
  cat.transform().SetParent(&rig.transform(), false);
  Put("BigCat", {-3.f, 0.f, 10.f}, engine::Color::white)  // a second animated cat, same draw
      .transform()
      .SetParent(&GameObject::Create("Rig 2").transform(), false);
  Put("BigCatCub", {3.f, 0.f, 10.f}, engine::Color::white);  // no animator: whole, as it rests

  const world::PosedModel& model = *world::PosedModels::Find("BigCat");
  const world::SkinnedModel& skin = *world::SkinnedModels::Find("BigCat");
  const app::FramePlan& idle = Plan();
  // The two big cats cannot share a batch, because one carries bones and the other rests whole.
  // With the cub's that makes three.
  ASSERT_EQ(idle.batches.size(), 3u);
  // The rig-less second cat rests whole; the animated one is one skinned instance.
  const app::FramePlan::Batch* skinned = nullptr;
  for (const app::FramePlan::Batch& batch : idle.batches) {
    if (batch.part == app::FramePlan::kSkinned) skinned = &batch;
  }
  ASSERT_NE(skinned, nullptr);
  EXPECT_EQ(skinned->meshId, "BigCat");
  ASSERT_EQ(skinned->instances.size(), 1u);
  EXPECT_EQ(skinned->instances[0].color, engine::Color::red);
  ASSERT_EQ(skinned->boneCount, static_cast<int>(skin.bones.size()));
  // Twelve numbers for each bone of the single instance. A second instance would add as many
  // again.
  ASSERT_EQ(skinned->bones.size(), skin.bones.size() * 12);
  EXPECT_EQ(idle.batches.back().meshId, "BigCatCub");
  // Part -1 stands for a model drawn whole, as opposed to kSkinned.
  EXPECT_EQ(idle.batches.back().part, -1);

  // Dead, the body is turned onto its side in the world as well.
  animator.Play("Dead", 1.f);
  const app::FramePlan& dead = Plan();
  // The old pointer led into the batches of the idle plan, which the build has replaced, so the
  // batch has to be looked up again.
  skinned = nullptr;
  for (const app::FramePlan::Batch& batch : dead.batches) {
    if (batch.part == app::FramePlan::kSkinned) skinned = &batch;
  }
  ASSERT_NE(skinned, nullptr);
  ASSERT_EQ(skinned->bones.size(), skin.bones.size() * 12);
  const size_t body = static_cast<size_t>(model.Find(world::PartRole::kBody));
  // The bone takes a point from the resting model to its posed place in the model, and the
  // instance's matrix then takes it into the world. The order matters, as the rightmost is applied
  // first.
  const engine::Matrix4x4 back = skinned->instances[0].model * BoneOf(*skinned, 0, 0);
  // The 0 in the last place makes this a direction, which turns with the matrix but is not moved
  // by it. The pivot below has a 1 there because it is a point.
  const engine::Vector4 up = back * engine::Vector4{0, 1, 0, 0};
  EXPECT_LT(std::abs(up.y), 0.3f) << "on its side, the back half's up lies near flat";
  const engine::Vector4 centre =
      back * engine::Vector4{model.parts[body].pivot.x, model.parts[body].pivot.y,
                             model.parts[body].pivot.z, 1.f};
  // Lying on its side, the body's pivot is one body radius above the ground at y 0. A pose that
  // only turned the body would leave it hanging at standing height.
  EXPECT_NEAR(centre.y, model.bodyRadius, 0.05f);
  EXPECT_NEAR(centre.z, 10.f, 0.05f);
}

}  // namespace

namespace {

TEST_F(FramePlanTest, ShadowsFollowTheSunsModeAndTheQuality) {
  GameObject& sun = GameObject::Create("Sun");
  sun.transform().SetRotation(engine::Quaternion::Euler(50.f, 30.f, 0.f));
  auto& light = sun.AddComponent<engine::Light>();
  light.type = engine::LightType::kDirectional;
  struct Case {
    engine::LightShadows mode;
    int textureLimit;
    float distance;
    bool enabled;
    bool soft;
    int mapSize;
  };
  // The map starts at 2048 and halves with each step of the texture limit, so 1 gives 1024. Hard
  // and soft differ only in the soft flag, not in the size.
  const Case cases[] = {
      {engine::LightShadows::kSoft, 0, 50.f, true, true, 2048},
      {engine::LightShadows::kHard, 1, 25.f, true, false, 1024},
      {engine::LightShadows::kSoft, 2, 0.f, false, true, 0},  // the lowest quality draws none
      {engine::LightShadows::kNone, 0, 50.f, false, false, 0},
  };
  for (const Case& c : cases) {
    // Names the failing row with one number: the shadow mode times 100, plus the texture limit.
    SCOPED_TRACE(static_cast<int>(c.mode) * 100 + c.textureLimit);
    light.shadows = c.mode;
    engine::QualitySettings::masterTextureLimit = c.textureLimit;
    engine::QualitySettings::shadowDistance = c.distance;
    const app::FramePlan& p = Plan();
    EXPECT_EQ(p.shadow.enabled, c.enabled);
    // When shadows are off the other columns are not compared, so the plan is free to hold
    // anything there.
    if (!c.enabled) continue;
    EXPECT_EQ(p.shadow.soft, c.soft);
    EXPECT_EQ(p.shadow.mapSize, c.mapSize);
    EXPECT_FLOAT_EQ(p.shadow.distance, c.distance);
  }
  // Without a directional light nothing casts.
  light.type = engine::LightType::kPoint;
  light.shadows = engine::LightShadows::kSoft;
  engine::QualitySettings::shadowDistance = 50.f;
  EXPECT_FALSE(Plan().shadow.enabled);
  // The texture limit never shrinks the map to nothing.
  EXPECT_EQ(app::FramePlanner::ShadowMapSize(20), 512);
  // A negative limit gives the same size as 0, so the size stays between 512 and 2048 for the
  // extremes tried here.
  EXPECT_EQ(app::FramePlanner::ShadowMapSize(-3), 2048);
}

// Checks the matrix that places the world on the shadow map: what it covers, which way its depth
// runs, that it holds still under small camera movements, and that a light from straight above
// does not break it.
TEST(ShadowViewTest, CoversTheNearViewAndPutsTheLightSideNearer) {
  const Vector3 towardLight = Vector3{0.3f, 1.f, -0.4f}.normalized();
  const Vector3 eye{10.f, 5.f, -20.f};
  const Vector3 forward{0.f, 0.f, 1.f};
  const float distance = 40.f;
  const engine::Matrix4x4 m =
      app::FramePlanner::ShadowViewProjection(towardLight, eye, forward, distance, 1024);
  // Takes a world point to clip space and divides by w, after which -1..1 on each axis is what the
  // map covers.
  auto clip = [&](Vector3 p) {
    const engine::Vector4 c = m * engine::Vector4{p, 1.f};
    return Vector3{c.x / c.w, c.y / c.w, c.z / c.w};
  };
  // The camera's feet and what it looks at within the shadow distance are all on the map.
  for (Vector3 p : {eye, eye + forward * 5.f, eye + forward * (distance * 0.8f),
                    eye + forward * 10.f + Vector3{8.f, -5.f, 0.f}}) {
    // The furthest point tried is 40 * 0.8 = 32 units ahead and the last one lies 8 to the side
    // and 5 below, so the map must reach beyond the line of sight.
    const Vector3 c = clip(p);
    EXPECT_LE(std::abs(c.x), 1.f) << p.x << " " << p.z;
    EXPECT_LE(std::abs(c.y), 1.f) << p.x << " " << p.z;
    EXPECT_LE(std::abs(c.z), 1.f) << p.x << " " << p.z;
  }
  // A point a few units towards the sun from another lands on the same texel, nearer.
  const Vector3 ground = eye + forward * 10.f;
  // A step along the light's direction changes only the depth. If x or y moved too, the shadow
  // would fall beside the thing that casts it.
  const Vector3 caster = ground + towardLight * 3.f;
  EXPECT_NEAR(clip(caster).x, clip(ground).x, 1e-4f);
  EXPECT_NEAR(clip(caster).y, clip(ground).y, 1e-4f);
  // Smaller depth is nearer the light. Turned round, the ground would seem to shade the object
  // above it.
  EXPECT_LT(clip(caster).z, clip(ground).z);
  // Moving the camera by less than a texel leaves the map where it was.
  const engine::Matrix4x4 nudged = app::FramePlanner::ShadowViewProjection(
      towardLight, eye + Vector3{0.001f, 0.f, 0.f}, forward, distance, 1024);
  const engine::Vector4 a = m * engine::Vector4{ground, 1.f};
  const engine::Vector4 b = nudged * engine::Vector4{ground, 1.f};
  // The step of 0.001 is far below a texel: even a map only 20 units wide has 20 / 1024, about
  // 0.02, units for each. The view therefore has to move in whole texels, or shadow edges would
  // crawl as the camera moves.
  EXPECT_NEAR(a.x, b.x, 1e-5f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  // Straight overhead light still gives a usable view.
  const engine::Matrix4x4 noon =
      app::FramePlanner::ShadowViewProjection(Vector3::up, eye, forward, distance, 1024);
  // Building a view needs a second direction not parallel to the light. With the light along the
  // world's up, using that same up would give a zero cross product and, once normalised, values
  // that are not finite.
  for (int k = 0; k < 16; ++k) EXPECT_TRUE(std::isfinite(noon.m[k]));
  const engine::Vector4 under = noon * engine::Vector4{eye, 1.f};
  EXPECT_LE(std::abs(under.x), 1.f);
}

}  // namespace

TEST_F(FramePlanTest, ACreatureWearsTheCoatItsMaterialNamesElseItsOwn) {
  auto wear = [](engine::MeshRenderer& renderer, const char* texture) {
    // Works on a copy of the material, so the colour is kept and a material shared with other
    // renderers would not change with it.
    auto material = std::make_shared<engine::Material>(*renderer.sharedMaterial());
    material->mainTexture = texture;
    renderer.SetSharedMaterial(material);
  };
  wear(Put("BigCat", {-2.f, 0.f, 10.f}, engine::Color::white), "Coat_Snow");
  wear(Put("BigCat", {2.f, 0.f, 10.f}, engine::Color::white), "Coat_Invincible");  // no such coat
  Put("Wolf", {0.f, 0.f, 12.f}, engine::Color::white);
  Put("Sphere", {0.f, 2.f, 12.f}, engine::Color::white);

  std::map<std::string, std::vector<std::string>> coats;  // by mesh
  for (const app::FramePlan::Batch& batch : Plan().batches) {
    // Adds the coat once per instance, so the lists count creatures and stay the same however the
    // planner splits or joins batches.
    for (size_t i = 0; i < batch.instances.size(); ++i) coats[batch.meshId].push_back(batch.coat);
  }
  std::vector<std::string> cat = coats["BigCat"];
  std::sort(cat.begin(), cat.end());
  // The unknown coat gives way to the big cat's own, Coat_Tiger. The list is sorted first because
  // the order of the two cats is not what is being checked.
  EXPECT_EQ(cat, (std::vector<std::string>{"Coat_Snow", "Coat_Tiger"}));
  EXPECT_EQ(coats["Wolf"], std::vector<std::string>{"Coat_Wolf"});
  // The wolf has a coat without its material naming one, while a plain mesh gets an empty name.
  EXPECT_EQ(coats["Sphere"], std::vector<std::string>{""});
  // Batches stay sorted by mesh, part and coat, so equal ones are drawn together.
  const std::vector<app::FramePlan::Batch>& batches = plan.batches;
  for (size_t i = 1; i < batches.size(); ++i) {
    const auto key = [](const app::FramePlan::Batch& b) { return std::tie(b.meshId, b.part); };
    EXPECT_LE(key(batches[i - 1]), key(batches[i]));
    if (key(batches[i - 1]) == key(batches[i])) {
      // SurfaceLess has to hold strictly between neighbours of the same mesh and part. Two batches
      // with equal surfaces would fail it, which shows they should have been one.
      EXPECT_TRUE(app::SurfaceLess(batches[i - 1], batches[i]));
    }
  }
}

TEST_F(FramePlanTest, ATattooSlotIsDrawnOverTheCoatEachPlacedByItsMaterial) {
  auto dress = [](engine::MeshRenderer& renderer, const char* coat, engine::Vector2 offset,
                  const char* tattoo) {
    auto fur = std::make_shared<engine::Material>("Fur");
    fur->mainTexture = coat;
    fur->mainTextureOffset = offset;
    auto ink = std::make_shared<engine::Material>("Ink");
    ink->mainTexture = tattoo;
    ink->color = {1.f, 1.f, 1.f, 0.5f};
    // The order of the slots carries the meaning: the first is the coat and the second is laid
    // over it. The ink's alpha of 0.5 comes back as the overlay's tint.
    renderer.SetSharedMaterials({fur, ink});
  };
  dress(Put("BigCat", {-2.f, 0.f, 10.f}, engine::Color::white), "Coat_Snow", {0.25f, 0.f},
        "Tattoo_Moon");
  dress(Put("BigCat", {2.f, 0.f, 10.f}, engine::Color::white), "Coat_Snow", {0.25f, 0.f},
        "Tattoo_None");  // no image: nothing over the coat
  dress(Put("BigCat", {0.f, 0.f, 14.f}, engine::Color::white), "Coat_Snow", {}, "Tattoo_Moon");

  std::vector<std::tuple<std::string, float, std::string, float>> seen;  // one per renderer
  for (const app::FramePlan::Batch& batch : Plan().batches) {
    if (batch.meshId != "BigCat" || batch.part > 0) continue;  // one entry per renderer
    for (size_t i = 0; i < batch.instances.size(); ++i) {
      seen.emplace_back(batch.coat, batch.coatOffset.x, batch.overlay, batch.overlayTint.a);
    }
  }
  std::sort(seen.begin(), seen.end());
  using Row = std::tuple<std::string, float, std::string, float>;
  // The rows are in sorted order. The cat with no tattoo image has an empty overlay and a tint of
  // 1, not its ink's 0.5, so unused ink does not split batches. The third cat differs from the
  // first only in its offset and keeps its own.
  EXPECT_EQ(seen, (std::vector<Row>{{"Coat_Snow", 0.f, "Tattoo_Moon", 0.5f},
                                    {"Coat_Snow", 0.25f, "", 1.f},
                                    {"Coat_Snow", 0.25f, "Tattoo_Moon", 0.5f}}));
}

TEST_F(FramePlanTest, AnInsetCameraDrawsOnlyItsLayerInItsOwnRect) {
  constexpr int kPreviewLayer = 16;
  // The two masks are opposites, so no object is drawn by both cameras. The preview model also
  // stands 500 units below the main scene, with its camera 5 units in front of it.
  camera->cullingMask = ~(1 << kPreviewLayer);
  Put("Sphere", {0.f, 0.f, 10.f}, engine::Color::red);
  engine::MeshRenderer& shown = Put("BigCat", {0.f, -500.f, 5.f}, engine::Color::white);
  shown.gameObject().layer = kPreviewLayer;
  GameObject& previewEye = GameObject::Create("Preview Camera");
  previewEye.transform().SetPosition({0.f, -500.f, 0.f});
  auto& preview = previewEye.AddComponent<engine::Camera>();
  preview.cullingMask = 1 << kPreviewLayer;
  preview.SetRect({0.5f, 0.f, 0.5f, 1.f});

  auto meshes = [](const app::FramePlan& p) {
    std::vector<std::string> ids;
    for (const auto& batch : p.batches) ids.push_back(batch.meshId);
    // unique removes only neighbours that are equal, which is enough because batches are sorted by
    // mesh. It is needed since one creature may take more than one batch.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
  };
  // Below the main camera's depth it is not an inset.
  preview.depth = camera->depth - 1.f;
  EXPECT_TRUE(Plan().insets.empty());

  preview.depth = camera->depth + 1.f;
  // The big cat must be missing from the main plan and the sphere from the inset, so the lists are
  // compared whole and not just searched.
  const app::FramePlan& built = Plan();
  EXPECT_EQ(meshes(built), std::vector<std::string>{"Sphere"});
  ASSERT_EQ(built.insets.size(), 1u);
  EXPECT_EQ(meshes(built.insets[0]), std::vector<std::string>{"BigCat"});
  // The rect starts at half the screen's width, so the inset's viewport cannot begin at the left
  // edge.
  EXPECT_GT(built.insets[0].viewport.x, 0.f);
  EXPECT_TRUE(built.insets[0].terrain == nullptr);

  preview.SetEnabled(false);
  EXPECT_TRUE(Plan().insets.empty());
}

namespace {

// The level of detail of the first batch with this mesh. It gives -1 when there is none, the same
// value the table below uses for a mesh that was left out.
int LodOf(const app::FramePlan& p, const std::string& id) {
  for (const app::FramePlan::Batch& b : p.batches) {
    if (b.meshId == id) return b.lod;
  }
  return -1;
}

TEST_F(FramePlanTest, FarMeshesAreCoarserAndWhatCannotShowIsLeftOut) {
  engine::MeshRenderer& box = Put("Box", {0.f, 0.f, 10.f}, engine::Color::white);
  // Where the unit box's radius covers `pixels` on this camera's screen.
  const float pixelsPerUnit =
      std::abs(camera->projectionMatrix().m[5]) * camera->pixelRect().height * 0.5f;
  // Half the diagonal of a unit box, about 0.866, the radius of the sphere around it.
  const float radius = std::sqrt(3.f) * 0.5f;
  // Something of this radius covers radius * pixelsPerUnit / distance pixels, solved here for the
  // distance. With 500 pixels per unit, 30 pixels would be at 0.866 * 500 / 30, about 14.4 units.
  // Working in pixels keeps the cases valid for other screen sizes and fields of view.
  auto at = [&](float pixels) { return radius * pixelsPerUnit / pixels; };
  struct Case {
    float distance;
    float scale;
    float drawDistance;
    float fogDensity;
    int lod;  // -1: left out
  };
  // The first four rows only move the box away, from 30 to 2 pixels, and the level rises from 0 to
  // 3. The others change one cause at a time: scale, draw distance or fog.
  const Case cases[] = {
      {at(30.f), 1.f, 1000.f, 0.f, 0}, {at(15.f), 1.f, 1000.f, 0.f, 1},
      {at(7.f), 1.f, 1000.f, 0.f, 2},   // a few pixels across
      {at(2.f), 1.f, 1000.f, 0.f, 3},   // about a pixel
      {20.f, 0.001f, 1000.f, 0.f, -1},  // far smaller than a pixel
      {60.f, 1.f, 50.f, 0.f, -1},       // beyond the quality's draw distance
      {60.f, 1.f, 1000.f, 0.05f, -1},   // the fog hides it entirely
      {20.f, 1.f, 1000.f, 0.05f, 0},    // the fog only veils it
  };
  // Past the far plane the camera would drop the box before the planner could choose a level, and
  // the smallest case would test the wrong thing.
  ASSERT_LT(at(2.f), 900.f);  // in front of the far plane
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    box.transform().SetPosition({0.f, 0.f, c.distance});
    box.transform().SetLocalScale(Vector3::one * c.scale);
    engine::QualitySettings::drawDistance = c.drawDistance;
    h.Step();
    app::DaySky sky;
    sky.fogDensity = c.fogDensity;
    // Build is called directly because Plan() always passes the default sky, and here the fog has
    // to vary. The step above is still needed to refresh visibility after the move.
    app::FramePlanner::Build(sky, plan);
    // The count stays 1 even when the box is left out: the camera does see it, and the planner
    // drops it afterwards and counts it as culled.
    EXPECT_EQ(plan.visibleRenderers, 1);
    EXPECT_EQ(LodOf(plan, "Box"), c.lod);
    EXPECT_EQ(plan.culledRenderers, c.lod < 0 ? 1 : 0);
  }
}

TEST_F(FramePlanTest, TheQualityThinsTheGrassTheSameTuftsEachFrame) {
  // Five rows of eight, x from -4 to 3 and z from 6 to 10, all within view, so that a lower count
  // later is due to the density alone.
  for (int i = 0; i < 40; ++i) {
    Put(std::string(world::mesh_ids::kGrassTuft),
        {static_cast<float>(i % 8) - 4.f, -1.f, 6.f + static_cast<float>(i / 8)},
        engine::Color::white);
  }
  auto tufts = [&] {
    const app::FramePlan& p = Plan();
    size_t n = 0;
    // Sums over the batches, since tufts at different distances may fall into different ones.
    for (const app::FramePlan::Batch& b : p.batches) n += b.instances.size();
    return n;
  };
  EXPECT_EQ(tufts(), 40u);
  engine::QualitySettings::grassDensity = 0.f;
  EXPECT_EQ(tufts(), 0u);
  engine::QualitySettings::grassDensity = 0.5f;
  const size_t half = tufts();
  // Half of 40 is 20, but the limits are wide because each tuft is kept or dropped on its own and
  // the share is only roughly met.
  EXPECT_GT(half, 5u);
  EXPECT_LT(half, 35u);
  // With nothing changed the count must repeat. A fresh random choice each frame would make the
  // grass flicker.
  EXPECT_EQ(tufts(), half);
}

TEST_F(FramePlanTest, OnlyMeshesNearTheCameraCastIntoTheShadowMap) {
  GameObject& sun = GameObject::Create("Sun");
  sun.transform().SetRotation(engine::Quaternion::Euler(50.f, 30.f, 0.f));
  auto& light = sun.AddComponent<engine::Light>();
  light.type = engine::LightType::kDirectional;
  light.shadows = engine::LightShadows::kSoft;
  Put("Box", {0.f, 0.f, 10.f}, engine::Color::red);
  Put("Box", {1.f, 0.f, 12.f}, engine::Color::green);
  Put("Sphere", {0.f, 0.f, 150.f}, engine::Color::white);  // seen, but far past the shadows
  const app::FramePlan& p = Plan();
  ASSERT_TRUE(p.shadow.enabled);
  // The sphere is drawn like the boxes and is missing only from the shadow batches, so the two
  // lists are chosen by different distances.
  EXPECT_EQ(p.batches.size(), 2u);
  ASSERT_EQ(p.shadowBatches.size(), 1u);
  EXPECT_EQ(p.shadowBatches[0].meshId, "Box");
  // Both boxes share one shadow batch although their colours differ, as only their shape matters
  // for the shadow.
  EXPECT_EQ(p.shadowBatches[0].instances.size(), 2u);
  // Without shadows nothing casts.
  light.shadows = engine::LightShadows::kNone;
  EXPECT_TRUE(Plan().shadowBatches.empty());
}

}  // namespace
