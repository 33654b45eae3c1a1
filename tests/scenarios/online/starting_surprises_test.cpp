// A match starts with two free magic surprises to either side of the cat.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/quests/surprise_object.h"
#include "tests/scenarios/online/online_fixture.h"

namespace game_test {
namespace {

using game::SurpriseItemType;
using game::SurpriseObject;

TEST_F(OnlineSessionTest, AMatchStartsWithTwoMagicSurprisesBesideTheCat) {
  auto& host = Bot();
  ASSERT_TRUE(CreateRoom(host, 2));
  PressOnline();
  ASSERT_TRUE(Until([&] { return InMatch(); }));
  harness.Step(2);
  const engine::Transform& cat = Local()->transform();
  std::vector<SurpriseObject*> filled;
  for (SurpriseObject* s : harness.scene().FindObjectsOfType<SurpriseObject>(true)) {
    if (s->data && s->gameObject().activeInHierarchy()) filled.push_back(s);
  }
  // The world's own spots stay empty online: only the two dropped at the start are filled.
  ASSERT_EQ(filled.size(), 2u);
  float sides[2] = {};
  for (size_t i = 0; i < 2; ++i) {
    const SurpriseItemType type = filled[i]->data->type;
    EXPECT_GE(type, SurpriseItemType::kMagicFireball) << "magic only";
    EXPECT_LE(type, SurpriseItemType::kMagicThunderbolt) << "magic only";
    const engine::Vector3 local = cat.InverseTransformPoint(filled[i]->transform().position());
    EXPECT_NEAR(std::abs(local.x), 80.f, 2.f);
    EXPECT_NEAR(local.z, 10.f, 2.f);
    sides[i] = local.x;
  }
  EXPECT_LT(sides[0] * sides[1], 0.f) << "one to each side";
}

}  // namespace
}  // namespace game_test
