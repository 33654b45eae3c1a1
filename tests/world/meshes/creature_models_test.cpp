#include "world/meshes/creature_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "world/meshes/posed_models.h"

namespace {

using engine::Vector3;
using game::Constants;
using world::CreatureModels;
using world::PartRole;
using world::PosedModel;
using world::PosedModels;
using world::PoseModel;

// Every edge of a closed surface borders exactly two triangles.
bool Closed(const world::MeshData& mesh, std::string& why) {
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  for (size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
    for (int e = 0; e < 3; ++e) {
      uint32_t a = mesh.indices[k + e];
      uint32_t b = mesh.indices[k + (e + 1) % 3];
      if (a == b) {
        why = "a degenerate triangle";
        return false;
      }
      ++edges[{std::min(a, b), std::max(a, b)}];
    }
  }
  for (const auto& [edge, count] : edges) {
    if (count != 2) {
      why = "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) + " has " +
            std::to_string(count) + " triangles";
      return false;
    }
  }
  return !edges.empty();
}

std::vector<std::string> AllModelIds() {
  std::vector<std::string> ids = {"BigCat", "BigCatCub"};
  for (const world::CreatureKind& kind : CreatureModels::Kinds()) ids.emplace_back(kind.meshId);
  for (const world::BossLook& look : CreatureModels::BossLooks()) ids.emplace_back(look.meshId);
  return ids;
}

TEST(CreatureModelsTest, EveryEnemyTypeHasAModelByItsName) {
  for (int32_t t = Constants::kEnemyFish; t <= Constants::kEnemyHorse; ++t) {
    const auto type = static_cast<Constants::EnemyType>(t);
    const world::CreatureKind* kind = CreatureModels::Find(type);
    ASSERT_NE(kind, nullptr) << t;
    EXPECT_EQ(kind->type, type);
    // The mesh id is the kind's name without its prefix, as the templates name their meshes.
    EXPECT_EQ("kEnemy" + std::string(kind->meshId), Constants::EnemyTypeName(type));
    EXPECT_NE(PosedModels::Find(kind->meshId), nullptr) << kind->meshId;
  }
  EXPECT_EQ(CreatureModels::Find(Constants::kEnemyNone), nullptr);
  EXPECT_EQ(CreatureModels::Find(static_cast<Constants::EnemyType>(99)), nullptr);
}

TEST(CreatureModelsTest, EveryModelIsClosedSmoothCoatedAndUnderBudget) {
  for (const std::string& id : AllModelIds()) {
    SCOPED_TRACE(id);
    const PosedModel& model = *PosedModels::Find(id);
    size_t triangles = 0;
    size_t coated = 0;
    size_t vertices = 0;
    for (const world::PosedPart& part : model.parts) {
      std::string why;
      EXPECT_TRUE(Closed(part.mesh, why)) << "part " << static_cast<int>(part.role) << ": " << why;
      triangles += part.mesh.indices.size() / 3;
      ASSERT_EQ(part.mesh.uvs.size(), part.mesh.positions.size());
      for (size_t i = 0; i < part.mesh.positions.size(); ++i) {
        EXPECT_NEAR(part.mesh.normals[i].magnitude(), 1.f, 1e-3f);
        const engine::Vector2 uv = part.mesh.uvs[i];
        if (uv.x >= 0.f) {
          ++coated;
          EXPECT_TRUE(uv.x <= 1.f && uv.y >= 0.f && uv.y <= 1.f) << uv.x << " " << uv.y;
        }
      }
      vertices += part.mesh.positions.size();
    }
    EXPECT_LE(triangles, CreatureModels::kTriangleBudget);
    EXPECT_GT(triangles, 150u);       // a body, not a token
    EXPECT_GT(coated, vertices / 3);  // fins, horns, hooves and eyes wear none
    ASSERT_NE(CreatureModels::FindCoat(model.coat), nullptr) << model.coat;
    // Standing at rest, the feet (or the belly of a fish or a perched bird) are on the ground.
    float lowest = 1e9f;
    for (const world::PosedPart& part : model.parts) {
      for (const Vector3& p : part.mesh.positions) lowest = std::min(lowest, p.y);
    }
    if (model.rig != world::Rig::kFish && model.rig != world::Rig::kBird) {
      EXPECT_NEAR(lowest, 0.f, 0.02f * model.bodyHeight);
    }
  }
}

TEST(CreatureModelsTest, DeadCrawlersLieOnTheirBacksWithTheirLegsCurledUp) {
  int crawlers = 0;
  for (const std::string& id : AllModelIds()) {
    const PosedModel& model = *PosedModels::Find(id);
    if (model.rig != world::Rig::kCrawler) continue;
    SCOPED_TRACE(id);
    ++crawlers;
    const std::vector<world::PartPose> dead = PoseModel(model, "Dead", 1.f);
    const size_t body = static_cast<size_t>(model.Find(PartRole::kBody));
    EXPECT_LT((dead[body].rotation * Vector3::up).y, -0.95f);
    float lowest = 1e9f;
    float lowestFoot = 1e9f;
    for (size_t i = 0; i < model.parts.size(); ++i) {
      const PartRole role = model.parts[i].role;
      const bool leg = role != PartRole::kBody && role != PartRole::kHead &&
                       role != PartRole::kTail && role != PartRole::kWingLeft &&
                       role != PartRole::kWingRight;
      for (const Vector3& p : model.parts[i].mesh.positions) {
        const float y = dead[i].Apply(model.parts[i].pivot, p).y;
        lowest = std::min(lowest, y);
        if (leg) lowestFoot = std::min(lowestFoot, y);
      }
    }
    EXPECT_NEAR(lowest, 0.f, 0.2f * model.bodyHeight);
    // Every leg is off the ground, over the upturned belly.
    EXPECT_GT(lowestFoot, 0.5f * model.bodyRadius);
  }
  EXPECT_GE(crawlers, 4);
}

TEST(CreatureModelsTest, AMiddleLegStepsAgainstTheFrontLegBesideIt) {
  const PosedModel& spider = *PosedModels::Find("Spider");
  const int front = spider.Find(PartRole::kLegFrontLeft);
  const int middle = spider.Find(PartRole::kLegMiddleLeft);
  ASSERT_GE(middle, 0);
  const std::vector<world::PartPose> walk = PoseModel(spider, "Walk", 0.25f);
  const float frontPitch = (walk[static_cast<size_t>(front)].rotation * Vector3::down).z;
  const float middlePitch = (walk[static_cast<size_t>(middle)].rotation * Vector3::down).z;
  EXPECT_GT(std::abs(frontPitch), 0.1f);
  EXPECT_LT(frontPitch * middlePitch, 0.f);
}

// The dark stretches along one row of a texture: how many marks a line across it crosses.
int DarkRuns(const world::TextureImage& image, int row, float below) {
  int runs = 0;
  bool dark = false;
  for (int x = 0; x < image.width; ++x) {
    const engine::Color c = image.At(x, row);
    const bool now = (c.r + c.g + c.b) / 3.f < below;
    if (now && !dark) ++runs;
    dark = now;
  }
  return runs;
}

TEST(CreatureModelsTest, TheCatsStripesFollowItsCoat) {
  const char* coats[] = {"Coat_Tiger", "Coat_Snow", "Coat_Golden", "Coat_Black"};
  std::vector<const world::TextureImage*> images;
  for (const char* name : coats) {
    const world::TextureImage* image = CreatureModels::FindCoat(name);
    ASSERT_NE(image, nullptr) << name;
    ASSERT_EQ(image->width, CreatureModels::kCoatWidth);
    ASSERT_EQ(image->height, CreatureModels::kCoatHeight);
    images.push_back(image);
  }
  // Along the spine of the tiger's coat (the body's top rows), about eleven stripes, dark and
  // untinted, between tinted base fur.
  const world::TextureImage& tiger = *images[0];
  const int spine = 4;
  const int stripes = DarkRuns(tiger, spine, 0.3f);
  EXPECT_GE(stripes, 9);
  EXPECT_LE(stripes, 14);
  bool sawTintedBase = false;
  bool sawUntintedMark = false;
  for (int x = 0; x < tiger.width; ++x) {
    const engine::Color c = tiger.At(x, spine);
    if (c.r > 0.8f) sawTintedBase |= c.a > 0.95f;
    if (c.r < 0.2f) sawUntintedMark |= c.a < 0.05f;
  }
  EXPECT_TRUE(sawTintedBase);
  EXPECT_TRUE(sawUntintedMark);
  // The belly's lowest rows carry no stripes and keep their own pale colour.
  const engine::Color belly = tiger.At(tiger.width / 2, tiger.height / 2 - 1);
  EXPECT_GT(belly.r, 0.8f);
  EXPECT_LT(belly.a, 0.05f);
  // Each coat is its own: the snow coat's marks are grey, the golden one's rosettes are
  // broken rings (more and shorter dark runs) and the black coat's belly is dark.
  EXPECT_NE(tiger.rgba, images[1]->rgba);
  EXPECT_GT(DarkRuns(*images[2], 8, 0.45f), stripes);
  EXPECT_LT(images[3]->At(tiger.width / 2, tiger.height / 2 - 1).r, 0.3f);
  // Every creature kind wears a coat of its own name.
  for (const world::CreatureKind& kind : CreatureModels::Kinds()) {
    EXPECT_NE(CreatureModels::FindCoat(CreatureModels::CoatName(kind.meshId)), nullptr);
  }
  EXPECT_EQ(CreatureModels::FindCoat("Coat_NoSuchThing"), nullptr);
}

TEST(CreatureModelsTest, EveryBossWearsMarksItsKindLacksAndNoTwoBossesLookAlike) {
  std::vector<const world::TextureImage*> coats;
  for (Constants::EnemyBossType type : Constants::AllBossTypes()) {
    if (type == Constants::kBossNone) continue;
    SCOPED_TRACE(std::string(Constants::BossTypeName(type)));
    const world::BossLook* look = CreatureModels::FindBoss(type);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->boss, type);
    const world::CreatureKind* kind = CreatureModels::Find(look->kind);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(look->meshId, "Boss" + std::string(kind->meshId));
    // The same body, so the kind's poses and body box still fit it.
    const PosedModel* boss = PosedModels::Find(look->meshId);
    const PosedModel* common = PosedModels::Find(kind->meshId);
    ASSERT_TRUE(boss && common);
    EXPECT_EQ(boss->rig, common->rig);
    EXPECT_EQ(boss->parts.size(), common->parts.size());
    EXPECT_NEAR(boss->bodyHeight, common->bodyHeight, 0.05f * common->bodyHeight);
    // Its coat differs from the common one over a good share of the texels.
    const world::TextureImage* coat = CreatureModels::FindCoat(boss->coat);
    const world::TextureImage* plain = CreatureModels::FindCoat(common->coat);
    ASSERT_TRUE(coat && plain);
    EXPECT_NE(boss->coat, common->coat);
    size_t changed = 0;
    for (size_t i = 0; i + 3 < coat->rgba.size(); i += 4) {
      int d = 0;
      for (size_t c = 0; c < 3; ++c) d += std::abs(coat->rgba[i + c] - plain->rgba[i + c]);
      if (d > 60) ++changed;
    }
    EXPECT_GT(changed, coat->rgba.size() / 4 / 20) << "hardly a mark of its own";
    for (const world::TextureImage* other : coats) EXPECT_NE(other->rgba, coat->rgba);
    coats.push_back(coat);
  }
  EXPECT_EQ(CreatureModels::FindBoss(Constants::kBossNone), nullptr);
}

TEST(CreatureModelsTest, ScarsArePaleSlashesOnTheFlanksOnly) {
  world::CoatDescription coat;
  coat.base = {0.2f, 0.2f, 0.2f};
  coat.belly = coat.base;
  const world::TextureImage bare = CreatureModels::PaintCoat(coat);
  coat.scars = 3;
  const world::TextureImage scarred = CreatureModels::PaintCoat(coat);
  int paler = 0;
  for (int y = 0; y < scarred.height; ++y) {
    for (int x = 0; x < scarred.width; ++x) {
      const bool lighter = scarred.At(x, y).r > bare.At(x, y).r + 0.2f;
      if (lighter) ++paler;
      // Only the body's rows, and none along the spine's line (v 0) or under the belly.
      if (y >= scarred.height / 2 || y == 0 || y == scarred.height / 2 - 1) {
        EXPECT_FALSE(lighter) << x << "," << y;
      }
    }
  }
  EXPECT_GT(paler, 3 * 8);  // three slashes, each several texels long
}

}  // namespace
