#include "world/meshes/skinned_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Matrix4x4;
using engine::Vector3;
using world::PartPose;
using world::PartRole;
using world::PosedModel;
using world::PosedModels;
using world::PoseModel;
using world::SkinnedModel;
using world::SkinnedModels;

const char* const kStates[] = {"Idle",   "Walk",    "Run",    "Jump", "InAir",
                               "Attack", "Attack2", "GotHit", "Eat",  "Drink",
                               "Howl",   "Dead",    "Swim",   "Sit",  "Tired"};

std::vector<Matrix4x4> Bones(std::string_view id, const char* state, float t, bool bend = true) {
  const PosedModel& model = *PosedModels::Find(id);
  const world::SpineBend b = bend ? world::BendFor(model, state, t) : world::SpineBend{};
  return world::BonePose(model, *SkinnedModels::Find(id), PoseModel(model, state, t), b);
}

TEST(SkinnedModelsTest, EveryPosedModelIsOneMeshWithTwoWeightsAVertexSummingToOne) {
  EXPECT_EQ(SkinnedModels::Find("Box"), nullptr);
  for (std::string_view id : PosedModels::Ids()) {
    SCOPED_TRACE(std::string(id));
    const PosedModel& model = *PosedModels::Find(id);
    const SkinnedModel* skin = SkinnedModels::Find(id);
    ASSERT_NE(skin, nullptr);
    ASSERT_LE(skin->bones.size(), static_cast<size_t>(SkinnedModel::kMaxBones));
    size_t vertices = 0;
    size_t indices = 0;
    for (const world::PosedPart& part : model.parts) {
      vertices += part.mesh.positions.size();
      indices += part.mesh.indices.size();
    }
    ASSERT_EQ(skin->mesh.positions.size(), vertices);
    EXPECT_EQ(skin->mesh.indices.size(), indices);
    EXPECT_EQ(skin->mesh.uvs.size(), vertices) << "the coat's coordinates come along";
    ASSERT_EQ(skin->boneIds.size(), vertices);
    ASSERT_EQ(skin->weights.size(), vertices);
    for (size_t i = 0; i < vertices; ++i) {
      const auto& w = skin->weights[i];
      EXPECT_NEAR(w[0] + w[1], 1.f, 1e-5f);
      EXPECT_GE(std::min(w[0], w[1]), 0.f);
      EXPECT_LT(skin->boneIds[i][0], skin->bones.size());
      EXPECT_LT(skin->boneIds[i][1], skin->bones.size());
    }
    for (const world::SkinBone& bone : skin->bones) {
      EXPECT_LT(bone.parent, 2) << "limbs hang from the spine";
      EXPECT_LT(static_cast<size_t>(bone.part), model.parts.size());
    }
  }
}

TEST(SkinnedModelsTest, UnbentTheSkinPutsEveryRigidlyHeldVertexWhereItsPartsPoseDoes) {
  // A vertex wholly on a bone that takes all of its part's turn (a thigh, a skull, the tail's
  // tip, the body's ends) lands exactly where the posed part would draw it, in every state.
  for (std::string_view id : {world::mesh_ids::kBigCat, world::mesh_ids::kWolf,
                              world::mesh_ids::kFish, world::mesh_ids::kEagle}) {
    const PosedModel& model = *PosedModels::Find(id);
    const SkinnedModel& skin = *SkinnedModels::Find(id);
    for (const char* state : kStates) {
      SCOPED_TRACE(std::string(id) + " " + state);
      const std::vector<PartPose> poses = PoseModel(model, state, 0.3f);
      const world::MeshData skinned = skin.Skin(Bones(id, state, 0.3f, false));
      size_t vertex = 0;
      int checked = 0;
      for (size_t p = 0; p < model.parts.size(); ++p) {
        const world::PosedPart& part = model.parts[p];
        for (const Vector3& rest : part.mesh.positions) {
          const world::SkinBone& bone = skin.bones[skin.boneIds[vertex][0]];
          if (skin.weights[vertex][0] == 1.f && bone.share == 1.f && bone.fold == 0.f &&
              static_cast<size_t>(bone.part) == p) {
            const Vector3 rigid = poses[p].Apply(part.pivot, rest);
            ASSERT_NEAR((skinned.positions[vertex] - rigid).magnitude(), 0.f, 1e-4f) << vertex;
            ++checked;
          }
          ++vertex;
        }
      }
      EXPECT_GT(checked, 10);
    }
  }
}

TEST(SkinnedModelsTest, NoTriangleTurnsInsideOutOnTheMoveAndHardlyAnyInTheDeepestBends) {
  // A triangle's winding against its corners' normals is the same posed as at rest, and the
  // normals stay unit length: no joint folds a face over or shades it from inside. Moving and
  // fighting, not one triangle turns; the deepest bends (a head thrown back to howl or lowered
  // to drink, legs folded under a lying body, a crawler's legs curled in death) may crease a
  // few at the nape, the throat or the top of a thigh, as skin creases there.
  const char* const strict[] = {"Idle", "Walk", "Run", "Jump", "Attack", "Attack2", "GotHit"};
  const char* const deep[] = {"InAir", "Eat", "Drink", "Swim", "Sit", "Tired", "Howl", "Dead"};
  for (std::string_view id : PosedModels::Ids()) {
    const SkinnedModel& skin = *SkinnedModels::Find(id);
    const world::MeshData& rest = skin.mesh;
    // The cosine between a triangle's face and its corners' normals.
    auto facing = [](const world::MeshData& m, size_t k) {
      const uint32_t a = m.indices[k], b = m.indices[k + 1], c = m.indices[k + 2];
      const Vector3 face =
          Vector3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
      const Vector3 normal = m.normals[a] + m.normals[b] + m.normals[c];
      const float size = face.magnitude() * normal.magnitude();
      return size > 0.f ? Vector3::Dot(face, normal) / size : 0.f;
    };
    auto flips = [&](const char* state, float t) {
      const world::MeshData posed = skin.Skin(Bones(id, state, t));
      for (const Vector3& n : posed.normals) EXPECT_NEAR(n.magnitude(), 1.f, 1e-3f);
      size_t flipped = 0;
      for (size_t k = 0; k < rest.indices.size(); k += 3) {
        const float before = facing(rest, k);
        // The slivers closing a tube's end stand edge-on to their smoothed normals already.
        if (std::abs(before) < 0.25f) continue;
        if ((before > 0.f) != (facing(posed, k) > 0.f)) ++flipped;
      }
      return flipped;
    };
    const size_t triangles = rest.indices.size() / 3;
    for (float t : {0.f, 0.25f, 0.5f, 0.75f, 1.f}) {
      for (const char* state : strict) {
        EXPECT_EQ(flips(state, t), 0u) << id << " " << state << " " << t;
      }
      for (const char* state : deep) {
        EXPECT_LE(flips(state, t), triangles / 50) << id << " " << state << " " << t;
      }
    }
  }
}

// The pitch of a bone's forward, degrees (positive nose down).
float Pitch(const Matrix4x4& m) {
  const Vector3 f = m.MultiplyVector(Vector3::forward);
  return std::atan2(-f.y, f.z) * 180.f / 3.14159265f;
}

TEST(SkinnedModelsTest, AGallopArchesAndStretchesTheBackWithTheFeetKeptOnTheGround) {
  const PosedModel& cat = *PosedModels::Find(world::mesh_ids::kBigCat);
  const SkinnedModel& skin = *SkinnedModels::Find(world::mesh_ids::kBigCat);
  // Gathered a quarter through the stride: front half nose down against the back half.
  const std::vector<Matrix4x4> gathered = Bones(world::mesh_ids::kBigCat, "Run", 0.25f);
  const std::vector<Matrix4x4> stretched = Bones(world::mesh_ids::kBigCat, "Run", 0.75f);
  EXPECT_GT(Pitch(gathered[1]) - Pitch(gathered[0]), 12.f);
  EXPECT_LT(Pitch(stretched[1]) - Pitch(stretched[0]), -12.f);
  // A walk leaves the back level and a dead cat curls.
  const std::vector<Matrix4x4> walk = Bones(world::mesh_ids::kBigCat, "Walk", 0.25f);
  EXPECT_NEAR(Pitch(walk[1]), Pitch(walk[0]), 0.5f);

  // However the back bends, no foot goes lower than the rigid pose's feet do.
  for (float t = 0.f; t < 1.f; t += 1.f / 16.f) {
    SCOPED_TRACE(t);
    const world::MeshData bent = skin.Skin(Bones(world::mesh_ids::kBigCat, "Run", t));
    const world::MeshData rigid = skin.Skin(Bones(world::mesh_ids::kBigCat, "Run", t, false));
    float bentLow = 1e9f, rigidLow = 1e9f;
    for (size_t i = 0; i < bent.positions.size(); ++i) {
      bentLow = std::min(bentLow, bent.positions[i].y);
      rigidLow = std::min(rigidLow, rigid.positions[i].y);
    }
    EXPECT_GE(bentLow, rigidLow - 0.02f * cat.bodyHeight);
  }
}

TEST(SkinnedModelsTest, ATailCurvesFromRootToTipRatherThanSwingingStraight) {
  const PosedModel& cat = *PosedModels::Find(world::mesh_ids::kBigCat);
  const SkinnedModel& skin = *SkinnedModels::Find(world::mesh_ids::kBigCat);
  const size_t tail = static_cast<size_t>(cat.Find(PartRole::kTail));
  const std::vector<PartPose> poses = PoseModel(cat, "Run", 0.f);
  const world::MeshData skinned = skin.Skin(Bones(world::mesh_ids::kBigCat, "Run", 0.f, false));
  // The tail's vertices, by distance from its root: the tip where the rigid tail's is, the
  // middle off the rigid tail's straight line.
  size_t first = 0;
  for (size_t p = 0; p < tail; ++p) first += cat.parts[p].mesh.positions.size();
  const world::PosedPart& part = cat.parts[tail];
  float tipGap = 1e9f, middleGap = 0.f, length = 0.f;
  for (const Vector3& p : part.mesh.positions)
    length = std::max(length, (p - part.pivot).magnitude());
  for (size_t i = 0; i < part.mesh.positions.size(); ++i) {
    const Vector3 rest = part.mesh.positions[i];
    const float along = (rest - part.pivot).magnitude() / length;
    const float gap =
        (skinned.positions[first + i] - poses[tail].Apply(part.pivot, rest)).magnitude();
    if (along > 0.99f) tipGap = std::min(tipGap, gap);
    if (along > 0.4f && along < 0.6f) middleGap = std::max(middleGap, gap);
  }
  EXPECT_LT(tipGap, 1e-3f);
  EXPECT_GT(middleGap, 0.03f * length);
}

TEST(SkinnedModelsTest, ALegFoldsBelowTheKneeOnlyWhileItsFootIsOffTheGround) {
  // A gallop gathers every foot under the body a quarter through the stride (front legs
  // swung back, hind legs forward) and stretches them out at three quarters. A front foot swung
  // back, or a hind foot swung forward under the belly, folds up off the ground; a leg swung the
  // other way stays straight.
  const PosedModel& cat = *PosedModels::Find(world::mesh_ids::kBigCat);
  const SkinnedModel& skin = *SkinnedModels::Find(world::mesh_ids::kBigCat);
  // How far above the rigid leg's foot the skinned one is: the lowest resting vertex of the leg.
  auto lift = [&](PartRole leg, float t) {
    const size_t part = static_cast<size_t>(cat.Find(leg));
    size_t first = 0;
    for (size_t p = 0; p < part; ++p) first += cat.parts[p].mesh.positions.size();
    const std::vector<Vector3>& rest = cat.parts[part].mesh.positions;
    const size_t foot = static_cast<size_t>(
        std::min_element(rest.begin(), rest.end(),
                         [](const Vector3& a, const Vector3& b) { return a.y < b.y; }) -
        rest.begin());
    const Vector3 rigid = PoseModel(cat, "Run", t)[part].Apply(cat.parts[part].pivot, rest[foot]);
    const world::MeshData skinned = skin.Skin(Bones(world::mesh_ids::kBigCat, "Run", t, false));
    return skinned.positions[first + foot].y - rigid.y;
  };
  const float leg = cat.bodyHeight;
  struct Case {
    PartRole leg;
    float t;
    bool folded;
  };
  const Case cases[] = {{PartRole::kLegFrontLeft, 0.25f, true},
                        {PartRole::kLegFrontLeft, 0.75f, false},
                        {PartRole::kLegBackLeft, 0.25f, true},
                        {PartRole::kLegBackLeft, 0.75f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.leg)) + " at " + std::to_string(c.t));
    if (c.folded) {
      EXPECT_GT(lift(c.leg, c.t), 0.1f * leg);
    } else {
      EXPECT_NEAR(lift(c.leg, c.t), 0.f, 1e-4f);
    }
  }
  // Crawlers' sprawled legs arch whole: no bone of theirs folds.
  for (const world::SkinBone& bone : SkinnedModels::Find("Spider")->bones) {
    EXPECT_EQ(bone.fold, 0.f);
  }
}

TEST(SkinBlendTest, AStateChangeEasesTheBonesFromTheOldPoseIncludingTheSpinesBend) {
  const PosedModel& cat = *PosedModels::Find(world::mesh_ids::kBigCat);
  const SkinnedModel& skin = *SkinnedModels::Find(world::mesh_ids::kBigCat);
  world::SkinBlend blend;
  const std::vector<Matrix4x4> running = blend.Update(cat, skin, "Run", 0.25f, 0.6f, 1.f);
  // The first frame of the new state still shows the gallop's arched back...
  const std::vector<Matrix4x4> first = blend.Update(cat, skin, "Idle", 0.f, 2.f, 1.f);
  EXPECT_NEAR(Pitch(first[1]) - Pitch(first[0]), Pitch(running[1]) - Pitch(running[0]), 0.01f);
  // ...and once the easing is over, the idle's straight one.
  const std::vector<Matrix4x4> later = blend.Update(cat, skin, "Idle", 0.15f, 2.f, 1.f);
  EXPECT_NEAR(Pitch(later[1]), Pitch(later[0]), 0.01f);
}

}  // namespace
